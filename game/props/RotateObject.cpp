/*
 * Pendulum mode is set up once in start as a looping tween, while rotation mode does its work in
 * update. Each method returns early for the other's mode, so the two do not fight over the same
 * angles.
 */
#include "game/props/RotateObject.hpp"

#include "engine/scene/Transform.hpp"
#include "engine/tween/Tween.hpp"

namespace game {

void RotateObject::reflect(eng::TypeBuilder<RotateObject>& t) {
    eng::EnumTable<Typee>::set({{"Rotation", 0}, {"Pendulum", 1}});
    // These numbers must match the enum values, which start and update also use as vector indices
    // for x, y and z.
    eng::EnumTable<RotationAxis>::set({{"X", 0}, {"Y", 1}, {"Z", 2}});
    t.field("r_type", &RotateObject::r_type)
        .field("axis", &RotateObject::axis)
        .field("pendulum_dist", &RotateObject::pendulum_dist)
        .field("pendumum_time", &RotateObject::pendumum_time)
        .field("speed", &RotateObject::speed);
}

void RotateObject::start() {
    if (r_type != Typee::Pendulum) return;
    eng::Transform& t = transform();
    const int i = static_cast<int>(axis);
    glm::vec3 euler = t.localEulerAngles();
    const float a = euler[i];
    const float d = pendulum_dist;
    // A start angle of 10 with a distance of 30 places the object at -20 and swings it to 40,
    // passing 10 halfway.
    euler[i] = a - d;
    t.setLocalEulerAngles(euler);
    // Both ends as they stand, so the swing passes through a even across 0/360.
    eng::tween::rotateLocal(t, static_cast<eng::tween::Axis>(i), a + d, pendumum_time)
        .setFrom(a - d)
        .setEase(eng::Ease::InOutSine)
        .setLoops(-1, eng::LoopType::PingPong);
}

void RotateObject::update() {
    if (r_type != Typee::Rotation || speed == 0.0f) return;
    glm::vec3 about(0.0f);
    about[static_cast<int>(axis)] = 1.0f;
    transform().rotate(about, speed, eng::Space::Self);
}

} // namespace game
