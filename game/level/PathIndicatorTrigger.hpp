#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class BoxCollider;
class MeshRenderer;
} // namespace eng

namespace game {

class PathIndicator;

/// One gate of a route: closed (its trigger off) until the gate before it is passed.
class PathIndicatorTrigger : public eng::Component {
public:
    eng::Ref<PathIndicator> script_pathIndicator;
    eng::Ref<eng::MeshRenderer> rend;
    eng::Ref<eng::BoxCollider> mbox_col;

    void ActivatePathTrigger();
    void SetActivateProperties();

    void onEnable() override;
    void start() override;
    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<PathIndicatorTrigger>& t);
};

} // namespace game
