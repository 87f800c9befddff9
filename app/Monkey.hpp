#pragma once

#include "engine/input/Input.hpp"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace eng {
class Engine;
class GameObject;
} // namespace eng

namespace app {

/// A random player for soak runs (`--monkey SECONDS --seed N`). It taps the buttons a
/// finger can reach, taps and drags anywhere, swipes and holds keys, at random but the
/// same way every time for one seed, and so wanders through every screen the game has.
/// After every frame it looks for a screen the player could not get out of:
/// - no button a finger can reach and nothing in motion for 10 s;
/// - the menu state None (every command ignored) for 10 s with nothing in motion.
/// "In motion" means a tween that will end: a panel sliding, the showroom camera gliding.
/// Times are the game's unscaled seconds.
///
/// Call tick() before every frame and watch() after it.
class Monkey {
public:
    struct Hooks {
        std::function<std::string()> menuState; ///< "None" locks every command
        std::function<std::string()> gameState;
        /// Hands the car to the autopilot (or takes it back), so that levels get won now and
        /// then and the screens after a win are played too; empty: never.
        std::function<void(bool)> autopilot;
        /// The screen may be turned between landscape and portrait (a headless run without
        /// graphics: nothing else owns the screen's size).
        bool canTurn = false;
    };

    static constexpr double kStuckAfter = 10.0;

    Monkey(std::uint64_t seed, Hooks hooks);

    /// Plays the current action on, or starts the next one.
    void tick(eng::Engine& e);
    /// Looks at the frame just run; false once the game is stuck (failure() says how).
    bool watch(eng::Engine& e);
    const std::string& failure() const { return failure_; }
    /// What the run did: actions, screens visited and the time spent on each.
    std::string summary() const;
    /// The action under way, for a crash report.
    const std::string& lastAction() const { return describe_; }

private:
    enum class Kind { TapButton, TapAnywhere, Drag, Swipe, HoldKey, Idle, Autopilot, Turn, Count };
    struct Action {
        Kind kind = Kind::Idle;
        int frames = 0; ///< how long it lasts
        int frame = 0;  ///< frames played so far
        glm::vec2 from{0.0f}, to{0.0f};
        eng::Key key = eng::Key::Unknown, key2 = eng::Key::Unknown;
    };
    /// A widget a finger can press now: its object and where its centre shows on screen.
    struct Target {
        eng::GameObject* object;
        glm::vec2 at;
    };

    void start(eng::Engine& e);
    void finish(eng::Engine& e);
    std::vector<Target> reachableButtons(eng::Engine& e) const;
    glm::vec2 anywhere(eng::Engine& e);
    int between(int lo, int hi);
    double uniform(double lo, double hi);

    std::mt19937_64 rng_;
    Hooks hooks_;
    Action action_;
    bool busy_ = false;
    std::string describe_ = "none yet";
    std::string failure_;
    double idleFor_ = 0.0;   ///< no reachable button and nothing in motion
    double lockedFor_ = 0.0; ///< menu state None and nothing in motion
    int buttonsSeen_ = 0;    ///< reachable buttons at the last count
    int untilCount_ = 0;     ///< frames until the buttons are counted again
    std::string scene_;
    std::map<std::string, double> sceneSeconds_;
    std::map<std::string, int> sceneVisits_;
    std::map<std::string, double> menuStateSeconds_;
    int counts_[static_cast<int>(Kind::Count)] = {}; ///< actions started, by kind
};

} // namespace app
