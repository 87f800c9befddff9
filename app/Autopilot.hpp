#pragma once

#include "app/AutopilotTrailer.hpp"
#include "engine/scene/Object.hpp"

#include <glm/vec2.hpp>

#include <vector>

namespace eng {
class AiDriver;
class Engine;
class GameObject;
class VehicleController;
} // namespace eng

namespace app {

/// A computer player for the demo, the bench run and the scenario tests. It plays like a
/// person would: it only works the car's pedals and steering and the gear toggles of the
/// HUD. Each spot it plans a smooth line through the open gates of the route into the
/// bay, follows it, stops square in the bay and engages the park gear; if the park check
/// turns it down it backs out and tries again. A tutorial page on the way is read and
/// closed with taps on its OK button, as a new player would. Where traffic crosses the line
/// it waits short of the crossing until the lane is clear for the whole time it needs to get
/// over, and once it is on the crossing it keeps going. Put back after a crash, it plans
/// again from where it stands.
///
/// Call tick() once per frame, before the engine's frame.
class Autopilot {
public:
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    void tick(eng::Engine& engine);

private:
    enum class Phase { Plan, Drive, Settle, Parking, Backing };
    struct Pose {
        glm::vec2 p;
        glm::vec2 dir;
    };

    void release();
    /// The level's car, or nullptr (and the pedals let go) when there is none; a new car
    /// starts a new plan.
    eng::VehicleController* followCar();
    /// False, with the car held on the handbrake, while the level is not in play.
    bool inPlay(eng::VehicleController& car);
    /// Back to planning when the car was put back elsewhere or the spot changed.
    void replanOnChange(const eng::VehicleController& car, const eng::GameObject& spot);
    /// Plans the way to the spot; false when it cannot drive it now (no gear selector, or
    /// it backs up first to line up with a gate).
    bool startApproach(eng::Engine& engine, const eng::VehicleController& car, eng::GameObject& spot, double now);
    /// Follows the plan; settles once stopped in the bay, backs off when stuck.
    void approach(eng::VehicleController& car, eng::GameObject& spot, double now);
    void plan(const eng::VehicleController& car, eng::GameObject& spot);
    void drive(eng::VehicleController& car);
    /// Backs toward backTarget_; true once the backing is over (a gate passed, the point
    /// reached or the time up).
    bool back(eng::VehicleController& car, double now);
    /// The first gate of the spot's route not yet passed, if any.
    static const eng::GameObject* openGate(eng::GameObject& spot, std::size_t* left);
    void startBacking(eng::GameObject& spot, double now);
    void setPedals(eng::VehicleController& car, float targetSpeed, float steer);
    static bool selectGear(int gear);
    void readTutorial(eng::Engine& engine, double now);
    /// Finds the traffic of the scene and where it can cross the planned line.
    void findCrossings(eng::Engine& engine);
    /// The highest speed that still lets passing traffic through first; kTopSpeed when the
    /// crossing ahead is clear or already entered.
    float yieldSpeed(float v);

    struct Crossing {
        float from, to; ///< along the path
    };
    std::vector<eng::Ref<eng::AiDriver>> traffic_;
    std::vector<Crossing> crossings_;
    AutopilotTrailer trailer_;
    float clearLength_ = 5.0f; ///< m of the line beyond a crossing before the car (and its trailer) is off it
    glm::vec2 lastPos_{};
    bool havePos_ = false;
    bool waiting_ = false;
    bool holding_ = false; ///< the handbrake is ours, set while the level is not in play

    bool enabled_ = false;
    Phase phase_ = Phase::Plan;
    eng::Ref<eng::VehicleController> car_;
    eng::ObjectId spot_{};
    std::size_t gatesLeft_ = 0;
    std::vector<glm::vec2> path_;
    std::vector<float> along_; ///< distance along the path at each point
    std::size_t nearest_ = 0;
    Pose bay_{};
    double phaseStart_ = 0.0;
    double lastMoving_ = 0.0;
    int attempts_ = 0;
    int backings_ = 0; ///< backing manoeuvres for gates on this spot
    double nextTap_ = 0.0;
    glm::vec2 backTarget_{};
    bool backToGate_ = false;
    bool fingerDown_ = false;
    glm::vec2 tapAt_{};
};

} // namespace app
