// The showroom camera. A step is 0.1 s of waiting, a 0.5 s glide to the car's spot, then the
// car's arrival effect, which calls back ActivateChangeGroup so the buttons, price and stat
// bars come up. While it moves the menu state is None, so no command can start another step.
#include "game/vehicle/CameraHandler.hpp"

#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
/// Whether any component of the object answers a message.
bool answers(const eng::GameObject& obj, std::string_view method) {
    for (const auto& c : obj.components())
        if (c->type() && c->type()->findMethod(method)) return true;
    return false;
}
} // namespace

void CameraHandler::reflect(eng::TypeBuilder<CameraHandler>& t) {
    t.field("mt_vehicleArray", &CameraHandler::mt_vehicleArray)
        .field("mv_camPosiArray", &CameraHandler::mv_camPosiArray)
        .field("mg_btnChangeGroup", &CameraHandler::mg_btnChangeGroup)
        .field("mi_carIndex", &CameraHandler::mi_carIndex)
        .method<&CameraHandler::NextCar>("NextCar")
        .method<&CameraHandler::PrevCar>("PrevCar")
        .method<&CameraHandler::CarSelected>("CarSelected")
        .method<&CameraHandler::CameraChangePosition>("CameraChangePosition")
        .method<&CameraHandler::ActivateChangeGroup>("ActivateChangeGroup")
        .method<&CameraHandler::CamMoveToNext>("CamMoveToNext")
        .method<&CameraHandler::CheckShareBtnEnable>("CheckShareBtnEnable");
}

void CameraHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

void CameraHandler::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

int CameraHandler::CarCount() const {
    return static_cast<int>(std::min(mt_vehicleArray.size(), mv_camPosiArray.size()));
}

CameraHandler::Stats CameraHandler::StatsOf(int car) {
    if (car <= 1) return {0.1f, 0.125f, 0.25f};
    const float i = static_cast<float>(car);
    return {(i - 0.75f) * 0.1f, (i - 0.65f) * 0.125f, (i - 0.55f) * 0.15f};
}

void CameraHandler::start() {
    if (mt_vehicleArray.size() != mv_camPosiArray.size())
        eng::logError("showroom: {} cars but {} camera spots; showing the first {}", mt_vehicleArray.size(),
                      mv_camPosiArray.size(), CarCount());
    mi_carIndex = 1;
    CameraChangePosition(mi_carIndex);
}

void CameraHandler::NextCar() {
    const int n = CarCount();
    if (n == 0) return;
    StaticVariables::enum_MenuState = e_MenuState::None;
    if (mg_btnChangeGroup) mg_btnChangeGroup->setActive(false);
    if (mi_carIndex < n) {
        ++mi_carIndex;
        startSequence(CamMoveToNext(0.1f));
        eng::logError("index__{}", mi_carIndex);
        CheckShareBtnEnable();
    } else {
        mi_carIndex = 1;
        startSequence(CamMoveToNext(0.1f));
    }
}

void CameraHandler::PrevCar() {
    const int n = CarCount();
    if (n == 0) return;
    StaticVariables::enum_MenuState = e_MenuState::None;
    if (mg_btnChangeGroup) mg_btnChangeGroup->setActive(false);
    mi_carIndex = std::clamp(mi_carIndex, 1, n);
    if (eng::Transform* leaving = mt_vehicleArray[static_cast<std::size_t>(mi_carIndex - 1)].get())
        leaving->gameObject().sendMessage("GoBackward");
    if (mi_carIndex < 2) {
        mi_carIndex = n;
        startSequence(CamMoveToNext(0.1f));
    } else {
        --mi_carIndex;
        startSequence(CamMoveToNext(0.1f));
        CheckShareBtnEnable();
    }
    // Going back, the select and buy buttons already match the new car during the glide.
    if (CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get()) ui->CarUnlockCheck(mi_carIndex - 1);
}

int CameraHandler::CarSelected() { return mi_carIndex; }

void CameraHandler::CameraChangePosition(int _vehicle) {
    if (_vehicle < 1 || _vehicle > CarCount()) {
        eng::logError("showroom: no car {} to glide to ({} cars)", _vehicle, CarCount());
        return;
    }
    const auto v = static_cast<std::size_t>(_vehicle - 1);
    eng::Ref<eng::GameObject> car;
    if (eng::Transform* t = mt_vehicleArray[v].get()) car = &t->gameObject();
    // A glide still running (a step begun before the last one arrived) gives way to this one,
    // so its arrival never reports the wrong car.
    eng::tween::kill(glide_);
    glide_ = eng::tween::move(transform(), mv_camPosiArray[v], 0.5f)
                 .setEase(eng::Ease::InOutSine)
                 .onComplete([self = eng::Ref<CameraHandler>(this), car] {
                     if (!self) return;
                     if (eng::GameObject* g = car.get()) self->PanningComplete(*g);
                     else self->ActivateChangeGroup();
                 })
                 .id();
    eng::logError("index__{}", mi_carIndex);
}

void CameraHandler::PanningComplete(eng::GameObject& _vehicleObj) {
    // A car without an arrival effect would leave the buttons hidden for good.
    if (!answers(_vehicleObj, "GoForward")) {
        eng::logError("showroom: {} has no arrival effect; showing its buttons", _vehicleObj.name());
        ActivateChangeGroup();
        return;
    }
    _vehicleObj.sendMessage("GoForward");
}

void CameraHandler::ActivateChangeGroup() {
    if (mg_btnChangeGroup) mg_btnChangeGroup->setActive(true);
    StaticVariables::enum_MenuState = e_MenuState::CarSelection;
    CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get();
    if (!ui) return;
    ui->CarCost(mi_carIndex - 1);
    const Stats s = StatsOf(mi_carIndex);
    ui->BarInfo("SpeedBar", s.speed);
    ui->BarInfo("BrakeBar", s.brake);
    ui->BarInfo("HandleBar", s.handling);
}

eng::Sequence CameraHandler::CamMoveToNext(float _delay) {
    co_await eng::wait(_delay);
    eng::logInfo("CarIndexcammovetonext___{}", mi_carIndex);
    CameraChangePosition(mi_carIndex);
}

void CameraHandler::CheckShareBtnEnable() {
    if (CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get())
        if (ui->btn_FB) ui->btn_FB->setActive(false);
}

} // namespace game
