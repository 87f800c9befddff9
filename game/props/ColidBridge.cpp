/*
 * Drives a floating section by switching two forces: gravity pulls it down and a constant force
 * lifts it. The trigger callbacks choose the direction, update() switches each force off at its
 * end of the travel, and a delayed reset restores the exact starting place. The heights recorded
 * in start() are what update() and the reset work from.
 */
#include "game/props/ColidBridge.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/ConstantForce.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"

namespace game {

void ColidBridge::reflect(eng::TypeBuilder<ColidBridge>& t) {
    t.field("max_down", &ColidBridge::max_down)
        .field("initialPos", &ColidBridge::initialPos)
        .field("pz_iniziale", &ColidBridge::pz_iniziale)
        .method<&ColidBridge::ResetPosition>("ResetPosition");
}

bool ColidBridge::IsHeavyCar(int car) {
    // Car numbers not listed leave the body's mass as it was set up.
    switch (car) {
    case 6:
    case 7:
    case 14:
    case 15:
    case 23:
    case 24:
    case 25: return true;
    default: return false;
    }
}

void ColidBridge::start() {
    initialPos = transform().position();
    pz_iniziale = initialPos.y;
    auto* rb = gameObject().getComponent<eng::Rigidbody>();
    if (!rb) {
        eng::logWarning("ColidBridge on \"{}\" has no rigid body; the section stays put", gameObject().path());
        return;
    }
    if (!gameObject().getComponent<eng::ConstantForce>())
        eng::logWarning("ColidBridge on \"{}\" has no constant force; the section cannot float back",
                        gameObject().path());
    // The mass is chosen once, from the car selected when this runs; a later change of selection
    // does not alter it.
    if (IsHeavyCar(StaticVariables::sv_iselectedCar)) {
        rb->setMass(2500.0f);
        eng::logError("container mass::{}", rb->mass());
    }
}

void ColidBridge::update() {
    const float y = transform().position().y;
    // With a resting height of 5 and max_down of 2, the lift goes off at y >= 5 and gravity at y
    // <= 2; in between, both stay as the trigger callbacks left them.
    if (y >= pz_iniziale)
        if (auto* lift = gameObject().getComponent<eng::ConstantForce>()) lift->setEnabled(false);
    if (y <= max_down)
        if (auto* rb = gameObject().getComponent<eng::Rigidbody>()) rb->setUseGravity(false);
}

void ColidBridge::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (auto* rb = gameObject().getComponent<eng::Rigidbody>()) rb->setUseGravity(true);
    if (auto* lift = gameObject().getComponent<eng::ConstantForce>()) lift->setEnabled(false);
}

void ColidBridge::onTriggerExit(eng::Collider& other) {
    (void)other; // anything leaving lets the section float back
    if (auto* rb = gameObject().getComponent<eng::Rigidbody>()) rb->setUseGravity(false);
    if (auto* lift = gameObject().getComponent<eng::ConstantForce>()) lift->setEnabled(true);
    invoke(&ColidBridge::ResetPosition, 2.0f);
}

void ColidBridge::ResetPosition() {
    transform().setPosition(initialPos);
    // Put back at rest as well: a section moved back with its rising speed and no gravity
    // would otherwise drift on upwards for good.
    if (auto* rb = gameObject().getComponent<eng::Rigidbody>()) rb->stop();
}

} // namespace game
