#include "game/level/PathIndicatorTrigger.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/level/PathIndicator.hpp"

namespace game {

void PathIndicatorTrigger::reflect(eng::TypeBuilder<PathIndicatorTrigger>& t) {
    t.method<&PathIndicatorTrigger::ActivatePathTrigger>("ActivatePathTrigger")
        .method<&PathIndicatorTrigger::SetActivateProperties>("SetActivateProperties");
}

void PathIndicatorTrigger::onEnable() {
    mbox_col = gameObject().getComponent<eng::BoxCollider>();
    script_pathIndicator = gameObject().getComponentInParent<PathIndicator>();
    rend = gameObject().getComponent<eng::MeshRenderer>();
    if (auto* col = mbox_col.get()) col->setEnabled(false); // a closed gate cannot be passed
}

void PathIndicatorTrigger::start() {
    if (auto* r = rend.get()) r->getMaterial().setColor("_SpecColor", eng::Color(1.0f, 0.0f, 0.0f));
}

void PathIndicatorTrigger::ActivatePathTrigger() {
    if (!mbox_col) mbox_col = gameObject().getComponent<eng::BoxCollider>();
    if (auto* col = mbox_col.get()) col->setEnabled(true);
    SetActivateProperties();
}

void PathIndicatorTrigger::SetActivateProperties() {
    if (!rend) rend = gameObject().getComponent<eng::MeshRenderer>();
    if (auto* r = rend.get()) r->getMaterial().setColor("_Color", eng::Color(0.0f, 1.0f, 0.0f));
}

void PathIndicatorTrigger::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    eng::BoxCollider* col = mbox_col.get();
    if (!col || !col->enabled()) return; // only an open gate is passed
    col->setEnabled(false);
    if (auto* route = script_pathIndicator.get()) route->ActivateNextPath(gameObject().name());
    gameObject().setActive(false);
}

} // namespace game
