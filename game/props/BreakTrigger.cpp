/*
 * Breaks a load into falling pieces when the object named "char_anim" enters, then tells the
 * crane. The rb reference doubles as the sign that the pieces were already released.
 */
#include "game/props/BreakTrigger.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"
#include "game/props/CraneOperator.hpp"

namespace game {

void BreakTrigger::reflect(eng::TypeBuilder<BreakTrigger>& t) {
    t.field("Body", &BreakTrigger::Body)
        .field("Mass", &BreakTrigger::Mass)
        .field("crane", &BreakTrigger::crane)
        .field("rb", &BreakTrigger::rb);
}

void BreakTrigger::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().name() != "char_anim") return;
    // While rb is set, another entry does not restart the pieces' removal timers.
    if (!rb) {
        for (auto& ref : Body) {
            eng::GameObject* piece = ref.get();
            if (!piece) continue;
            // A piece that already has a body keeps it (one body per object).
            auto* body = piece->getComponent<eng::Rigidbody>();
            if (!body) body = &piece->addComponent<eng::Rigidbody>();
            body->setIsKinematic(false);
            body->setUseGravity(true);
            body->setMass(static_cast<float>(Mass));
            rb = body;
            engine().destroy(*piece, 7.0f);
        }
    }
    // This stands outside the check, so the crane is told on every matching entry, even with no
    // pieces.
    if (auto* c = crane.get()) c->Triggered();
}

} // namespace game
