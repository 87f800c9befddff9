/*
 * Scales the three axis speeds by frame time, so the rate holds at any frame rate: 90 on y over a
 * 0.02 s frame turns 1.8 degrees.
 */
#include "game/props/ObjectRotateTo.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/Transform.hpp"

namespace game {

void ObjectRotateTo::reflect(eng::TypeBuilder<ObjectRotateTo>& t) {
    t.field("xSpeed", &ObjectRotateTo::xSpeed)
        .field("ySpeed", &ObjectRotateTo::ySpeed)
        .field("zSpeed", &ObjectRotateTo::zSpeed);
}

void ObjectRotateTo::update() {
    const float dt = engine().time().deltaTime;
    transform().rotate(glm::vec3(xSpeed, ySpeed, zSpeed) * dt, eng::Space::Self);
}

} // namespace game
