#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Engine;
class GameObject;

/// What a script needs from the program around the engine (the game's state, the
/// autopilot, screenshots, the save). A hook left empty makes its command log that it is
/// not available and go on, or, for an expectation, fail saying what is missing.
struct ScriptHooks {
    std::function<std::string()> gameState;
    std::function<std::string()> menuState;
    /// Every menu state's name, so that a misspelt one fails as such; empty: not checked.
    std::vector<std::string> menuStates;
    /// Whether the scene's sound source of that name plays; nullopt, with what is missing in
    /// *missing, when there is no such source.
    std::function<std::optional<bool>(const std::string& source, std::string* missing)> soundPlaying;
    std::function<void(bool)> autopilot;
    std::function<bool(const std::string& file)> screenshot;
    std::function<void(const std::string& key, bool isInt, const std::string& value)> prefSet;
    std::function<std::optional<std::string>(const std::string& key)> prefGet;
    std::function<std::string()> prefDump;
};

/// Runs a play script (docs/scripts.md): one command a line, driving input and checking
/// expectations between frames. Call tick() before every frame.
class ScriptRunner {
public:
    enum class Status { Running, Passed, Failed };

    /// Parses a script; nullptr and "script line N: ..." in *error for a bad line.
    static std::unique_ptr<ScriptRunner> parse(const std::string& text, std::string* error);
    static std::unique_ptr<ScriptRunner> load(const std::string& file, std::string* error);

    void setHooks(ScriptHooks hooks) { hooks_ = std::move(hooks); }
    /// Applies the `pref set` lines that come before the first wait or frames (they seed
    /// the save before the first scene loads).
    void applyPreamble();
    /// Executes commands until one has to wait for frames. Passed once every line ran.
    Status tick(Engine& engine);
    /// "script line N: expected ..., found ..." after a failure.
    const std::string& failure() const { return failure_; }

    /// Every command, and every expectation of "expect", by its word in the script.
    enum class Op {
        Wait,
        Frames,
        Tap,
        Press,
        Release,
        Key,
        Hold,
        Touch,
        Autopilot,
        Focus,
        Screenshot,
        Dump,
        Pref,
        ExpectLog,
        ExpectNoLog,
        ExpectScene,
        ExpectState,
        ExpectMenuState,
        ExpectPlaying,
        ExpectActive,
        ExpectText,
        ExpectPref,
    };

    struct Command {
        int line = 0;
        Op op = Op::Wait;
        std::string target;   ///< TARGET where the command has one
        std::string text;     ///< the rest (TEXT, VALUE, FILE; a touch's phase)
        double number = 0.0;  ///< seconds, frames, coordinates x
        double number2 = 0.0; ///< coordinate y
        int id = 0;           ///< touch id
        bool flag = false;    ///< down/on/true
    };

private:
    bool execute(Engine& e, const Command& c); ///< false: failed
    bool expect(Engine& e, const Command& c);  ///< false: failed
    bool fail(const Command& c, const std::string& message);
    GameObject* resolveTarget(Engine& e, const Command& c, bool activeOnly);
    /// Pointer down or up on a target, through the screen when a module can place it.
    void pointer(Engine& e, GameObject& g, bool down);

    std::vector<Command> commands_;
    std::size_t next_ = 0;
    std::size_t preambleEnd_ = 0;
    ScriptHooks hooks_;
    std::string failure_;
    std::size_t logCursor_ = 0;
    int waitFrames_ = 0;
    double waitUntil_ = -1.0;
    std::function<bool()> deferred_; ///< the second half of a tap or hold, run after its wait
};

} // namespace eng
