/*
 * Replays a stored run of the current level as a second car, with a trailer behind it when the run
 * towed one. The run is loaded once at start; each frame then waits for the player's car, builds
 * the ghost from plain shapes, and from then on only poses what was built. The flag tried_ ends
 * the waiting, whether a ghost was built or there is nothing to build. The build steps read run_
 * without testing it, so they may run only after a successful load.
 */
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

#include <glm/common.hpp>

namespace game {

void GhostCar::reflect(eng::TypeBuilder<GhostCar>& t) { t.field("mc_ghost", &GhostCar::mc_ghost); }

// The level number comes from the recorder when there is one, and otherwise from the menu's
// selection. Setting tried_ on either early exit stops update from looking for a car, and run_
// stays empty, so update returns before posing anything.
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
    // Asks again each frame until a player car exists. The flag is set before build, so a build
    // that gives up for lack of a scene is not repeated.
    if (!tried_) {
        eng::GameObject* car = RunRecorder::PlayerCar();
        if (!car) return;
        tried_ = true;
        build(*car);
    }
    eng::GameObject* g = ghost_.get();
    if (!g || !run_) return;
    const RunRecorder* clock = RunRecorder::staticscript.get();
    // Without a recorder the time stays 0, and the ghost holds the run's pose for that moment.
    const double t = clock ? clock->drawnTime() : 0.0;
    const RunPose p = run_->poseAt(t);
    g->transform().setPositionAndRotation(p.position, p.rotation);
    if (eng::GameObject* towed = trailer_.get()) {
        const RunPose q = run_->trailerPoseAt(t);
        towed->transform().setPositionAndRotation(q.position, q.rotation);
    }
}

// The trailer the run's car tows in this scene, else the one towed in play.
eng::GameObject* GhostCar::trailerShape() const {
    // Car numbers start at 1, so car 3 uses entry 2. Testing for at least 1 first keeps a 0 from
    // becoming a huge index after the cast. An empty entry falls through to the trailer in play.
    if (const GameManager* gm = GameManager::staticscript.get();
        gm && run_ && run_->car >= 1 && static_cast<std::size_t>(run_->car) <= gm->mg_playerCarArrayTrailer.size())
        if (eng::GameObject* towed = gm->mg_playerCarArrayTrailer[static_cast<std::size_t>(run_->car - 1)].get())
            return towed;
    return RunRecorder::Trailer();
}

void GhostCar::paint(eng::GameObject& g) const {
    for (eng::MeshRenderer* r : g.getComponentsInChildren<eng::MeshRenderer>(true)) {
        r->material.color = mc_ghost;
        r->material.specColor = {0.3f, 0.3f, 0.3f, 1.0f};
        r->material.transparent = true;
        r->castShadow = false;
    }
}

// A copy of the trailer's shapes, laid out as they sit on the trailer, and nothing else.
void GhostCar::buildTrailer(const eng::GameObject& shape) {
    eng::Scene* scene = gameObject().scene();
    if (!scene) return;
    eng::GameObject& g = scene->createObject("GhostTrailer", &transform());
    g.setActive(false);
    const eng::Transform& root = shape.transform();
    // Each part hangs directly under the copy's root, whatever its depth in the original, so its
    // place is worked out from world values. A part 4 units along the trailer's z axis, on a
    // trailer scaled by 2, gets local z 2.
    const glm::quat toRoot = glm::inverse(root.rotation());
    // The floor keeps a flattened axis from causing a division by zero below.
    const glm::vec3 rootScale = glm::max(glm::abs(root.lossyScale()), glm::vec3(1e-6f));
    for (const eng::MeshRenderer* part : shape.getComponentsInChildren<eng::MeshRenderer>(true)) {
        const eng::Transform& at = part->transform();
        eng::GameObject& copy = scene->createObject(part->gameObject().name(), &g.transform());
        copy.transform().setLocalPosition(toRoot * (at.position() - root.position()) / rootScale);
        copy.transform().setLocalRotation(toRoot * at.rotation());
        copy.transform().setLocalScale(at.lossyScale() / rootScale);
        // Only the mesh is carried over; paint sets the colours once every part exists.
        copy.addComponent<eng::MeshRenderer>().mesh = part->mesh;
    }
    const RunPose p = run_->trailerPoseAt(0.0);
    g.transform().setPositionAndRotation(p.position, p.rotation);
    g.setActive(true);
    paint(g);
    trailer_ = &g;
}

// The shapes of the car the run was driven with, when the scene has it; else the car in play.
const eng::CarModel* GhostCar::shapeOf(eng::GameObject& playerCar) const {
    // Same numbering from 1 as in trailerShape. A car without a CarModel also falls back to the
    // car in play.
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
    // If neither car has a model, the new one keeps its own default sizes.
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
    // Activation must come before paint, because the model's parts do not exist until then and
    // would be missed.
    g.setActive(true);
    paint(g);
    ghost_ = &g;
    if (run_->towing()) {
        if (const eng::GameObject* towed = trailerShape()) buildTrailer(*towed);
        else
            eng::logWarning("the ghost of level {} towed a trailer this scene does not have; it drives alone",
                            run_->level);
    }
    eng::logInfo("ghost of level {}: {:.1f} s{}", run_->level, static_cast<double>(run_->timeMs) / 1000.0,
                 trailer_ ? ", with its trailer" : "");
}

} // namespace game
