#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The screen region for turning the camera: it reports when a finger goes down and up
/// on it.
class TouchRegion : public eng::Component {
public:
    static inline eng::Ref<TouchRegion> Instance;

    bool ControlsPressed = false;
    /// A short pulse after a release: it stays on while two or more fingers remain down.
    bool ControlsReleased = false;

    void awake() override;
    void update() override;
    void onPointerDown(const eng::PointerEvent& e) override;
    void onPointerUp(const eng::PointerEvent& e) override;

    static void reflect(eng::TypeBuilder<TouchRegion>& t);
};

} // namespace game
