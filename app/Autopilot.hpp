#pragma once

#include "engine/scene/Object.hpp"

#include <glm/vec2.hpp>

#include <vector>

namespace eng {
class AiDriver;
class Animator;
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
/// (or a hazard that a looping animator moves, such as a sliding gate) it waits short of the
/// crossing until the way is clear for the whole time it needs to get over, and once it is
/// on the crossing it keeps going. Put back after a crash, it plans again from where it
/// stands.
///
/// A bay is driven into the way its layout asks: nose first when the route comes from
/// behind it; backwards (past the mouth, then an L back in) when the route comes from the
/// side it faces; and where parked cars close both its ends, parallel: along the road past
/// the gap, then a reverse S into it. Ramps are driven like the flat, on the same line seen
/// from above.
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
    /// One stretch driven in one gear. A forward leg is the line of the car's centre, a
    /// reverse leg that of its rear axle (the point a car backs along); `goal` is where it
    /// ends, with the direction of travel there.
    struct Leg {
        std::vector<glm::vec2> path;
        bool reverse = false;
        Pose goal{};
    };
    enum class BayKind { Forward, Backwards, Parallel };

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
    /// How the bay must be entered, from its surroundings and the side the route comes from.
    BayKind bayKind(const eng::GameObject& spot, glm::vec2 facing, glm::vec2 from) const;
    void useLeg(std::size_t i);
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
    /// Finds the traffic of the scene, and the hazards that a looping animator moves across
    /// the way (a sliding gate), and where they can cross the planned line.
    void findCrossings(eng::Engine& engine);
    /// Where a hazard's animator puts it `ahead` seconds from now, on the ground plane.
    static glm::vec2 hazardAt(const eng::Animator& hazard, float ahead);
    /// The highest speed that still lets passing traffic through first; kTopSpeed when the
    /// crossing ahead is clear or already entered.
    float yieldSpeed(float v);

    struct Crossing {
        float from, to; ///< along the path
    };
    std::vector<eng::Ref<eng::AiDriver>> traffic_;
    /// A hazard is a bar (a gate's panel) slid along by its animator: the points along its
    /// length, at its place `ahead` seconds from now.
    struct Hazard {
        eng::Ref<eng::Animator> animator;
        glm::vec2 axis{1, 0}; ///< along its length, on the ground plane
        float half = 0.0f;    ///< half its length
        void pointsAt(float ahead, std::vector<glm::vec2>& out) const;
    };
    std::vector<Hazard> hazards_;
    std::vector<glm::vec2> stretch_, bar_; ///< scratch for yieldSpeed
    std::vector<Crossing> crossings_;
    glm::vec2 lastPos_{};
    bool havePos_ = false;
    bool waiting_ = false;
    bool holding_ = false; ///< the handbrake is ours, set while the level is not in play

    bool enabled_ = false;
    Phase phase_ = Phase::Plan;
    eng::Ref<eng::VehicleController> car_;
    eng::ObjectId spot_{};
    std::size_t gatesLeft_ = 0;
    std::vector<Leg> legs_;
    std::size_t leg_ = 0;
    bool reverse_ = false;   ///< the current leg is driven in reverse
    Pose goal_{};            ///< the end of the current leg
    float remaining_ = 0.0f; ///< metres to it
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
