#include "game/level/GhostCar.hpp"

#include "engine/render/CarModel.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/support/Log.hpp"
#include "game/core/Options.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/RunRecorder.hpp"

namespace game {

void GhostCar::reflect(eng::TypeBuilder<GhostCar>& t) { t.field("mc_ghost", &GhostCar::mc_ghost); }

void GhostCar::start() {
    if (!options::readSwitch(options::kGhost, true)) {
        eng::logInfo("the ghost is switched off");
        tried_ = true;
        return;
    }
    const RunRecorder* recorder = RunRecorder::staticscript.get();
    run_ = RunFile::Load(recorder ? recorder->RunLevel() : StaticVariables::sv_ilevelSelected);
    if (!run_) tried_ = true; // nothing to race against yet
}

// Built once the level has placed the player's car.
void GhostCar::update() {
    if (!tried_) {
        eng::GameObject* car = RunRecorder::PlayerCar();
        if (!car) return;
        tried_ = true;
        build(*car);
    }
    eng::GameObject* g = ghost_.get();
    if (!g || !run_) return;
    const RunRecorder* clock = RunRecorder::staticscript.get();
    const RunPose p = run_->poseAt(clock ? clock->drawnTime() : 0.0);
    g->transform().setPositionAndRotation(p.position, p.rotation);
}

// The shapes of the car the run was driven with, when the scene has it; else the car in play.
const eng::CarModel* GhostCar::shapeOf(eng::GameObject& playerCar) const {
    if (const GameManager* gm = GameManager::staticscript.get();
        gm && run_ && run_->car >= 1 && static_cast<std::size_t>(run_->car) <= gm->mg_playerCarArray.size())
        if (const eng::GameObject* driven = gm->mg_playerCarArray[static_cast<std::size_t>(run_->car - 1)].get())
            if (const auto* model = driven->getComponent<eng::CarModel>()) return model;
    return playerCar.getComponent<eng::CarModel>();
}

void GhostCar::build(eng::GameObject& playerCar) {
    eng::Scene* scene = gameObject().scene();
    if (!scene) return;
    // Made inactive so the model takes the run's car's shapes before it builds its parts.
    eng::GameObject& g = scene->createObject("GhostCar", &transform());
    g.setActive(false);
    auto& model = g.addComponent<eng::CarModel>();
    if (const auto* own = shapeOf(playerCar)) {
        model.bodySize = own->bodySize;
        model.bodyCenter = own->bodyCenter;
        model.cabinSize = own->cabinSize;
        model.cabinCenter = own->cabinCenter;
        model.wheelWidth = own->wheelWidth;
        model.wheelRadius = own->wheelRadius;
    }
    model.shadow = false;
    const RunPose p = run_->poseAt(0.0);
    g.transform().setPositionAndRotation(p.position, p.rotation);
    g.setActive(true);
    for (eng::MeshRenderer* r : g.getComponentsInChildren<eng::MeshRenderer>(true)) {
        r->material.color = mc_ghost;
        r->material.specColor = {0.3f, 0.3f, 0.3f, 1.0f};
        r->material.transparent = true;
        r->castShadow = false;
    }
    ghost_ = &g;
    eng::logInfo("ghost of level {}: {:.1f} s", run_->level, static_cast<double>(run_->timeMs) / 1000.0);
}

} // namespace game
