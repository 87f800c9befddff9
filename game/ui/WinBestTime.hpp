#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class Text;
}

namespace game {

/// The win panel's line about the level's best: "Best m:ss.s", and "New best!" popping in
/// after the medals when this win beat it. Filled in when the panel comes on.
class WinBestTime : public eng::Component {
public:
    eng::Ref<eng::Text> mtext_best;
    eng::Ref<eng::GameObject> mg_newBest; ///< rests at zero scale until popped in
    float mf_newBestDelay = 2.4f;         ///< after the panel comes on: once the medals are in

    void onEnable() override;

    static void reflect(eng::TypeBuilder<WinBestTime>& t);
};

} // namespace game
