#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <memory>

namespace eng {
class Image;
class Text;
struct AsyncOperation;
} // namespace eng

namespace game {

/// The loading screen: waits a moment, then loads the scene named in sv_sLoadScene in the
/// background while its bar fills.
class LoadingPage : public eng::Component {
public:
    eng::Ref<eng::Image> _progressBar; ///< optional, a filled image
    eng::Ref<eng::Text> _LoadingText;
    std::shared_ptr<eng::AsyncOperation> _AsyncProcess; ///< empty until the load starts

    static constexpr float kDelay = 2.0f;
    static inline const char* kFallbackScene = "MenuScene";

    void start() override;
    void update() override;
    eng::Sequence ChangeSceneWithDelay(float delay);

    static void reflect(eng::TypeBuilder<LoadingPage>& t);
};

} // namespace game
