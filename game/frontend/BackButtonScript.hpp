#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The device's back-key watcher, alive for the whole run. The back key triggers nothing
/// on any screen.
class BackButtonScript : public eng::Component {
public:
    static inline eng::Ref<BackButtonScript> instance; ///< the one that lives on

    void awake() override;

    static void reflect(eng::TypeBuilder<BackButtonScript>& t);
};

} // namespace game
