/*
 * Starts a single looping scale tween and leaves the motion to it.
 */
#include "game/props/PingPong.hpp"

#include "engine/scene/Transform.hpp"
#include "engine/tween/Tween.hpp"

namespace game {

void PingPong::reflect(eng::TypeBuilder<PingPong>& t) {
    t.field("X", &PingPong::X)
        .field("Y", &PingPong::Y)
        .field("time", &PingPong::time)
        .field("effectType", &PingPong::effectType);
}

void PingPong::start() {
    eng::Transform& t = transform();
    const glm::vec3 s = t.localScale();
    // The factors multiply the scale found at start, so an object 2 wide with X at 1.3 swells to
    // 2.6.
    eng::tween::scaleXY(t, glm::vec2(s.x * X, s.y * Y), time).setEase(effectType).setLoops(-1, eng::LoopType::PingPong);
}

} // namespace game
