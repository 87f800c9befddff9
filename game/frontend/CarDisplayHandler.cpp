/*
 * Presents a showroom car when GoForward is called. awake first records the turntable's resting
 * yaw and the lamps' unlit colours, and each presentation restarts from those values. The turn and
 * the flashes then run as tweens while the camera is told at once to bring up the screen.
 */
#include "game/frontend/CarDisplayHandler.hpp"

#include "engine/render/MeshRenderer.hpp"
#include "engine/tween/Tween.hpp"
#include "game/vehicle/CameraHandler.hpp"

namespace game {

void CarDisplayHandler::reflect(eng::TypeBuilder<CarDisplayHandler>& t) {
    t.field("mv_goToPosi", &CarDisplayHandler::mv_goToPosi)
        .field("mv_backToPosi", &CarDisplayHandler::mv_backToPosi)
        .field("wheelTransform", &CarDisplayHandler::wheelTransform)
        .field("mt_turntable", &CarDisplayHandler::mt_turntable)
        .field("mr_lamps", &CarDisplayHandler::mr_lamps)
        .field("mc_lampOn", &CarDisplayHandler::mc_lampOn)
        .method<&CarDisplayHandler::GoForward>("GoForward")
        .method<&CarDisplayHandler::GoBackward>("GoBackward");
}

void CarDisplayHandler::awake() {
    if (eng::Transform* plate = mt_turntable.get()) restYaw_ = plate->localEulerAngles().y;
    // A missing lamp still gets an entry, so lampOff_ keeps the same indices as mr_lamps.
    for (const auto& lamp : mr_lamps) lampOff_.push_back(lamp ? lamp->material.color : eng::Color::black());
}

void CarDisplayHandler::GoForward() {
    if (eng::Transform* plate = mt_turntable.get()) {
        // Always one whole turn from rest, however often the car is presented.
        eng::tween::kill(*plate);
        glm::vec3 e = plate->localEulerAngles();
        // Only yaw is reset. Resting at 30 and interrupted at 150, the plate returns to 30 and
        // ends at 390, the same heading.
        plate->setLocalEulerAngles({e.x, restYaw_, e.z});
        eng::tween::rotateLocal(*plate, eng::tween::Axis::Y, 360.0f, 1.4f).setRelative().setEase(eng::Ease::InOutCubic);
    }
    for (std::size_t i = 0; i < mr_lamps.size(); ++i) {
        eng::MeshRenderer* lamp = mr_lamps[i].get();
        if (!lamp) continue;
        eng::tween::kill(*lamp);
        // A killed flash may leave the lamp half lit, so it starts again from the unlit colour.
        // Four legs of 0.18 s take 0.72 s.
        lamp->material.color = lampOff_[i];
        // Two flashes: on, off, on, off.
        eng::tween::to<eng::Color>(
            *lamp, [](eng::MeshRenderer& r) { return r.material.color; },
            [](eng::MeshRenderer& r, const eng::Color& c) { r.material.color = c; }, mc_lampOn, 0.18f)
            .setLoops(4, eng::LoopType::PingPong)
            .setEase(eng::Ease::InOutSine);
    }
    if (CameraHandler* cam = CameraHandler::staticscript.get()) cam->ActivateChangeGroup();
}

// Leaving backwards shows nothing; the car stays as it was presented.
void CarDisplayHandler::GoBackward() {}

} // namespace game
