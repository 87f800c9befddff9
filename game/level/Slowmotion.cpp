/*
 * Runs a slow-motion shot as a chain of delayed calls: the trigger swaps cameras, TimeSlowDown
 * lowers the global time scale, TimeReset restores it and ResetCamPos swaps the cameras back.
 */
#include "game/level/Slowmotion.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/runtime/Engine.hpp"

namespace game {

void Slowmotion::reflect(eng::TypeBuilder<Slowmotion>& t) {
    t.field("cameras", &Slowmotion::cameras)
        .field("mainCarCamera", &Slowmotion::mainCarCamera)
        .field("randomCameraInt", &Slowmotion::randomCameraInt)
        .method<&Slowmotion::TimeSlowDown>("TimeSlowDown")
        .method<&Slowmotion::TimeReset>("TimeReset")
        .method<&Slowmotion::ResetCamPos>("ResetCamPos");
}

void Slowmotion::start() {
    if (eng::GameObject* cam = engine().find("Main Camera")) mainCarCamera = cam;
}

void Slowmotion::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    randomCameraInt = 0;
    if (!cameras.empty() && cameras[0]) cameras[0]->setActive(true);
    if (mainCarCamera) mainCarCamera->setActive(false);
    invoke(&Slowmotion::TimeSlowDown, 0.0f);
}

void Slowmotion::TimeSlowDown() {
    engine().time().timeScale = kSlowScale;
    // Counts the pending reset so that onDestroy knows whether the time scale is still lowered.
    ++slowed_;
    // The delay runs in game time, so at a scale of 0.2 the 0.5 seconds last 2.5 real seconds.
    invoke(&Slowmotion::TimeReset, kSlowFor);
}

void Slowmotion::TimeReset() {
    engine().time().timeScale = 1.0f;
    if (slowed_ > 0) --slowed_;
    invoke(&Slowmotion::ResetCamPos, 0.0f);
}

void Slowmotion::ResetCamPos() {
    // A negative index turns into a huge unsigned one, so the bound check below rejects it too.
    const auto i = static_cast<std::size_t>(randomCameraInt);
    if (i < cameras.size() && cameras[i]) cameras[i]->setActive(false);
    if (mainCarCamera) mainCarCamera->setActive(true);
}

void Slowmotion::onDestroy() {
    // Leaving the level in the middle of a slow-down must not leave the next scene slowed.
    if (slowed_ > 0) engine().time().timeScale = 1.0f;
}

} // namespace game
