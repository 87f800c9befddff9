/*
 * Swings an arm endlessly between two angles around the one it was set up with. The swing is set
 * going once in start() and then runs as a tween, independent of Triggered(), which only hides the
 * rope.
 */
#include "game/props/CraneOperator.hpp"

#include "engine/scene/Transform.hpp"
#include "engine/tween/Tween.hpp"

namespace game {

void CraneOperator::reflect(eng::TypeBuilder<CraneOperator>& t) {
    eng::EnumTable<RevAxis>::set({{"X", 0}, {"Y", 1}, {"Z", 2}});
    t.field("axis", &CraneOperator::axis)
        .field("dist_from_center", &CraneOperator::dist_from_center)
        .field("rtime", &CraneOperator::rtime)
        .field("RotObj", &CraneOperator::RotObj)
        .field("Rope", &CraneOperator::Rope)
        .method<&CraneOperator::Triggered>("Triggered");
}

void CraneOperator::start() {
    eng::Transform* arm = RotObj.get();
    if (!arm) return;
    // The axis value indexes the Euler vector and is cast to the tween's axis, so X, Y, Z must
    // stay 0, 1, 2.
    const int i = static_cast<int>(axis);
    glm::vec3 euler = arm->localEulerAngles();
    const float a = euler[i];
    const float d = dist_from_center;
    // The arm starts at one end: with a = 2 and d = 5 it is placed at 7 and swings to -3 and back.
    euler[i] = a + d;
    arm->setLocalEulerAngles(euler);
    // Both ends as they stand, so the swing passes through a even across 0/360.
    eng::tween::rotateLocal(*arm, static_cast<eng::tween::Axis>(i), a - d, rtime)
        .setFrom(a + d)
        .setEase(eng::Ease::InOutSine)
        .setLoops(-1, eng::LoopType::PingPong);
}

void CraneOperator::Triggered() {
    if (auto* rope = Rope.get()) rope->setActive(false);
}

} // namespace game
