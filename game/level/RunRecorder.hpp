#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "game/level/RunFile.hpp"

#include <cstdint>
#include <optional>

namespace game {

/// Records the player's run of the level: the car's pose (and its trailer's, when it
/// starts the level towing one) after every physics step from the moment the level
/// starts (the game state first turns Gameplay) until it ends. It is
/// the level's clock too: the ghost plays the best run against its step count. On a win
/// the run's time is offered as the level's best, and the run is kept as the level's
/// ghost when it is the fastest run on file. Whoever drives (the player or the autopilot)
/// makes a run like any other.
class RunRecorder : public eng::Component {
public:
    static inline eng::Ref<RunRecorder> staticscript;

    /// Added to the selected level's number for the number its run and best are kept under
    /// ("best_N", "ghost_N.run"): a gameplay scene whose levels are not the car park's (the
    /// truck yard uses 100) keeps them apart.
    int mi_levelOffset = 0;
    /// The number this scene's run of the selected level is kept under.
    int RunLevel() const;

    /// What the last win of this level made of its run, for the win panel.
    struct Result {
        int timeMs = 0;
        int bestMs = 0;
        bool newBest = false;
    };

    /// The level was won: ends the recording and keeps what is worth keeping. Called by
    /// the level's win before the win panel opens. A second call changes nothing.
    void LevelWon();

    /// Physics steps run since the level started (0 before it starts).
    std::uint32_t steps() const { return steps_; }
    bool started() const { return started_; }
    bool finished() const { return finished_; }
    /// Game seconds of the run where the drawn car is now: between the last two steps.
    double drawnTime() const;
    const std::optional<Result>& result() const { return result_; }
    const RunFile& run() const { return run_; }

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

    static void reflect(eng::TypeBuilder<RunRecorder>& t);

    /// The player's car in play: the level's car with its controller, else the selected
    /// car's object while it is active; null before the level has placed it.
    static eng::GameObject* PlayerCar();
    /// The trailer the player's car tows in play; null without one.
    static eng::GameObject* Trailer();

private:
    RunPose poseOf(eng::GameObject& car) const;
    void record(eng::GameObject& car);
    bool started_ = false;
    bool towing_ = false;
    bool finished_ = false;
    std::uint32_t steps_ = 0;
    RunFile run_;
    std::optional<Result> result_;
};

} // namespace game
