#include "game/level/RunRecorder.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/BestTimes.hpp"
#include "game/level/GameManager.hpp"

#include <algorithm>

namespace game {

namespace {
// A level won in more than this was left running; its poses stop growing (the time
// still counts) so a forgotten game cannot fill the memory.
constexpr std::size_t kMaxRecordedPoses = RunFile::kMaxPoses;
} // namespace

void RunRecorder::reflect(eng::TypeBuilder<RunRecorder>& t) {
    t.field("mi_levelOffset", &RunRecorder::mi_levelOffset).method<&RunRecorder::LevelWon>("LevelWon");
}

int RunRecorder::RunLevel() const { return mi_levelOffset + StaticVariables::sv_ilevelSelected; }

void RunRecorder::onEnable() {
    if (!staticscript) staticscript = this;
}

void RunRecorder::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

eng::GameObject* RunRecorder::PlayerCar() {
    const GameManager* gm = GameManager::staticscript.get();
    if (!gm) return nullptr;
    if (eng::VehicleController* controller = gm->currentCar.get()) return &controller->gameObject();
    const int c = StaticVariables::sv_iselectedCar;
    if (c < 1 || static_cast<std::size_t>(c) > gm->mg_playerCarArray.size()) return nullptr;
    eng::GameObject* g = gm->mg_playerCarArray[static_cast<std::size_t>(c - 1)].get();
    return g && g->activeInHierarchy() ? g : nullptr;
}

// The body's simulated pose, not the drawn one that lags between steps.
RunPose RunRecorder::poseOf(eng::GameObject& g) const {
    if (const auto* body = g.getComponent<eng::Rigidbody>()) return {body->position(), body->rotation()};
    return {g.transform().position(), g.transform().rotation()};
}

// Runs before the physics step: the pose taken here is the one after `steps_` steps.
void RunRecorder::fixedUpdate() {
    if (finished_) return;
    const e_GameState state = StaticVariables::enum_GameState;
    if (!started_) {
        if (state != e_GameState::Gameplay) return;
        if (!PlayerCar()) return;
        started_ = true;
        run_.level = RunLevel();
        run_.car = StaticVariables::sv_iselectedCar;
        run_.poses.reserve(90 * 50);
        towing_ = Trailer() != nullptr;
        if (towing_) run_.trailer.reserve(90 * 50);
    } else if (state == e_GameState::LevelFail || state == e_GameState::LevelComplete) {
        finished_ = true; // a loss ends the run; a win ends it in LevelWon
        return;
    }
    if (eng::GameObject* g = PlayerCar(); g && run_.poses.size() < kMaxRecordedPoses) record(*g);
    ++steps_;
}

eng::GameObject* RunRecorder::Trailer() {
    const GameManager* gm = GameManager::staticscript.get();
    eng::Rigidbody* body = gm ? gm->currentTrailerRigidBody.get() : nullptr;
    return body && body->gameObject().activeInHierarchy() ? &body->gameObject() : nullptr;
}

// The car's pose, and the trailer's beside it step for step (held where it went missing).
void RunRecorder::record(eng::GameObject& car) {
    run_.poses.push_back(poseOf(car));
    if (!towing_) return;
    if (eng::GameObject* t = Trailer()) run_.trailer.push_back(poseOf(*t));
    else run_.trailer.push_back(run_.trailer.empty() ? run_.poses.back() : run_.trailer.back());
}

double RunRecorder::drawnTime() const {
    if (!started_ || steps_ == 0) return 0.0;
    const double alpha = finished_ ? 1.0 : engine().time().fixedAlpha;
    return (static_cast<double>(steps_) - 1.0 + alpha) * RunFile::kStep;
}

void RunRecorder::LevelWon() {
    if (finished_ && result_) return;
    if (!started_) {
        eng::logWarning("level won before it started: no run to time");
        finished_ = true;
        return;
    }
    finished_ = true;
    if (eng::GameObject* g = PlayerCar(); g && run_.poses.size() < kMaxRecordedPoses) record(*g);
    const int level = run_.level;
    const auto ms = static_cast<std::int64_t>(steps_) * RunFile::kStepMicros / 1000;
    run_.timeMs = static_cast<std::int32_t>(std::min<std::int64_t>(ms, BestTimes::kMaxMs));

    Result r;
    r.timeMs = run_.timeMs;
    const std::optional<int> before = BestTimes::Read(level);
    r.newBest = BestTimes::Offer(level, run_.timeMs);
    r.bestMs = r.newBest || !before ? run_.timeMs : *before;
    result_ = r;
    eng::logInfo("level {} run: {} (best {}){}", level, BestTimes::Format(r.timeMs), BestTimes::Format(r.bestMs),
                 r.newBest ? ", a new best" : "");

    // The ghost is the fastest run on file: a new best replaces it, and so does any win
    // when the file is missing, damaged or slower (a best kept before the file was lost).
    if (run_.poses.size() < 2 || run_.poses.size() >= kMaxRecordedPoses) return;
    bool keep = r.newBest;
    if (!keep) {
        const std::optional<RunFile> kept = RunFile::Load(level);
        keep = !kept || kept->timeMs > run_.timeMs;
    }
    if (keep && run_.save()) eng::logInfo("level {}: the ghost is now this run", level);
}

} // namespace game
