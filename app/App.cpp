#include "app/App.hpp"

#include "app/Autopilot.hpp"
#include "app/FramePacing.hpp"
#include "app/Monkey.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/AssetCache.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/runtime/ContentChecker.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/runtime/ScriptRunner.hpp"
#include "engine/services/AddressOpener.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "game/Register.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/Options.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/TruckProgress.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/LevelManager.hpp"

#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace app {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr double kHeadlessDefaultSeconds = 5.0; ///< a headless run without a script or --seconds
constexpr double kMaxSeconds = 7 * 24 * 3600.0; ///< a week: anything longer is a slip of the keyboard
constexpr int kFirstCar = 1;                    ///< owned by every player from the start
constexpr int kLevelTheme = 1;                  ///< every level plays in theme 1

/// The gameplay scene of a theme.
std::string themeScene(int theme) { return "Game_Theme_" + std::to_string(theme); }
bool isGameplayScene(const std::string& scene) { return scene.rfind("Game_Theme_", 0) == 0; }

/// A finite number from lo to hi. CLI::Range alone takes "inf" and lets "nan" through.
CLI::Validator finiteIn(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string& s) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(s.c_str(), &end);
            if (s.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
                return fmt::format("\"{}\" is not a number from {} to {}", s, lo, hi);
            return {};
        },
        fmt::format("NUMBER {}..{}", lo, hi));
}

/// An existing regular file (a folder or a device would read as an empty or endless script).
CLI::Validator regularFile() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            std::error_code ec;
            const auto st = std::filesystem::status(s, ec);
            if (ec || !std::filesystem::exists(st)) return fmt::format("there is no file \"{}\"", s);
            if (!std::filesystem::is_regular_file(st)) return fmt::format("\"{}\" is not a regular file", s);
            return {};
        },
        "FILE");
}

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view t, int& out) {
        auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    const std::string_view v = s;
    if (!whole(v.substr(0, x), w) || !whole(v.substr(x + 1), h)) return false;
    return w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

eng::ScriptHooks makeHooks(eng::Graphics** graphics, Autopilot* autopilot) {
    eng::ScriptHooks h;
    h.autopilot = [autopilot](bool on) { autopilot->setEnabled(on); };
    h.gameState = [] { return std::string(game::toString(game::StaticVariables::enum_GameState)); };
    h.menuState = [] { return std::string(game::toString(game::StaticVariables::enum_MenuState)); };
    for (const auto& entry : eng::EnumTable<game::e_MenuState>::entries) h.menuStates.push_back(entry.first);
    h.soundPlaying = [](const std::string& source, std::string* missing) -> std::optional<bool> {
        game::SoundManager* sounds = game::SoundManager::staticscript.get();
        if (!sounds) {
            *missing = "no sound manager in the scene";
            return std::nullopt;
        }
        if (eng::AudioSource* a = sounds->sourceNamed(source)) return a->isPlaying();
        const eng::TypeInfo* t = sounds->type();
        std::string names;
        if (t)
            for (const auto& f : t->fields.fields)
                if (f.type == typeid(eng::Ref<eng::AudioSource>)) names += (names.empty() ? "" : ", ") + f.name;
        const bool isField = t && t->fields.find(source);
        *missing = isField ? source + " wired to no audio source"
                           : "no source " + source + " on the sound manager (it has " + names + ")";
        return std::nullopt;
    };
    h.screenshot = [graphics](const std::string& file) {
        if (!*graphics) {
            eng::logWarning("screenshot {}: no graphics are open", file);
            return true;
        }
        return (*graphics)->screenshot(file);
    };
    h.prefSet = [](const std::string& key, bool isInt, const std::string& value) {
        if (isInt) {
            int v = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), v);
            if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
                eng::logError("pref set {}: \"{}\" is not a 32-bit integer", key, value);
                return;
            }
            eng::prefs().setInt(key, v);
        } else {
            eng::prefs().setString(key, value);
        }
        eng::prefs().save();
    };
    h.prefGet = [](const std::string& key) -> std::optional<std::string> {
        const auto* v = eng::prefs().find(key);
        if (!v) return std::nullopt;
        if (const auto* i = std::get_if<std::int32_t>(v)) return std::to_string(*i);
        return std::get<std::string>(*v);
    };
    h.prefDump = [] { return eng::prefs().dump(); };
    return h;
}

using Clock = std::chrono::steady_clock;

// The start-up milestones, each logged once as it is reached, for the start-up figures
// (read off the log, or printed by --bench-startup).
struct StartupTimes {
    Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> graphics, firstFrame, handOff, menu;
    eng::SceneLoadTiming menuLoad;

    double msAt(Clock::time_point t) const { return std::chrono::duration<double, std::milli>(t - start).count(); }
    static long long ns(const std::optional<Clock::time_point>& t) {
        return t ? static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::nanoseconds>(t->time_since_epoch()).count())
                 : -1;
    }

    void graphicsReady() {
        graphics = Clock::now();
        eng::logInfo("start-up: graphics ready at {:.1f} ms", msAt(*graphics));
    }
    /// After every frame: the first frame of the first scene, then the menu's first
    /// interactive frame.
    void afterFrame(eng::Engine& engine, const std::string& firstScene, bool rendered) {
        if (!firstFrame && engine.scene().name() == firstScene) {
            firstFrame = Clock::now();
            eng::logInfo("start-up: first frame {} at {:.1f} ms", rendered ? "rendered" : "run (no graphics)",
                         msAt(*firstFrame));
        }
        if (!menu && game::StaticVariables::enum_MenuState == game::e_MenuState::Menu) {
            menu = Clock::now();
            menuLoad = engine.lastSceneLoad();
            handOff = menuLoad.requested;
            eng::logInfo("start-up: menu interactive at {:.1f} ms, {:.1f} ms after the hand-off to \"{}\" "
                         "(built in {:.1f} ms, activated in {:.1f} ms)",
                         msAt(*menu), msAt(*menu) - msAt(*handOff), menuLoad.scene, 1000.0 * menuLoad.buildSeconds,
                         1000.0 * menuLoad.installSeconds);
        }
    }
    /// The figures on stdout: a line for people, then one of steady-clock nanoseconds
    /// (comparable across processes) for bench_startup.
    void report(bool windowed) const {
        auto at = [&](const std::optional<Clock::time_point>& t) {
            return t ? fmt::format("{:.1f} ms", msAt(*t)) : std::string("-");
        };
        fmt::print("start-up ({}): graphics ready {}, first frame {}, hand-off {}, menu interactive {}",
                   windowed ? "window" : "headless", at(graphics), at(firstFrame), at(handOff), at(menu));
        if (menu && handOff)
            fmt::print(" ({:.1f} ms after the hand-off; {} built in {:.1f} ms)", msAt(*menu) - msAt(*handOff),
                       menuLoad.scene, 1000.0 * menuLoad.buildSeconds);
        fmt::print("\nstartup-ns main={} graphics={} first-frame={} hand-off={} menu={}\n", ns(start), ns(graphics),
                   ns(firstFrame), ns(handOff), ns(menu));
        std::fflush(stdout);
    }
};

bool scriptTakesScreenshots(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto b = line.find_first_not_of(" \t");
        if (b != std::string::npos && line.compare(b, 10, "screenshot") == 0) return true;
    }
    return false;
}

/// One run of the program: what the command line asks for and what the run opens, in the
/// order it opens them.
struct Session {
    StartupTimes startup;
    Options o;
    bool benchStartup = false;
    int width = 1280, height = 720;
    std::string contentDir;
    std::filesystem::path benchPrefs; ///< the folder of a bench run's throwaway save
    std::unique_ptr<eng::ScriptRunner> script;
    std::shared_ptr<eng::Content> content;
    std::string firstScene;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::Graphics> graphics;
    eng::Graphics* graphicsPtr = nullptr; ///< what the script's screenshots use
    Autopilot autopilot;
    std::unique_ptr<Monkey> monkey;

    bool bench() const { return o.benchLevel > 0; }
};

/// Fills the session's options; an exit code when the run stops here (help, version, bad usage).
std::optional<int> parseCommandLine(int argc, char** argv, Session& s) {
    Options& o = s.o;
    CLI::App cli{"parkade: a 3D car-parking game"};
    cli.set_version_flag("--version", std::string("parkade ") + PARKADE_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window (fixed 1/60 s frames)");
    cli.add_option("--scene", o.scene, "Start in this scene instead of the splash (a level: its theme's scene)");
    cli.add_option("--level", o.level,
                   "Selected level (also selects theme 1, or the truck theme with --scene Game_Theme_2)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--car", o.car, "Selected car (default: car 1)")->check(CLI::Range(1, 1000));
    cli.add_option("--script", o.script, "Play script to run (docs/scripts.md)")->check(regularFile());
    cli.add_option("--prefs", o.prefs, "Save file (default under the user's data folder)");
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of real (headless: simulated) time")
        ->check(finiteIn(0.0, kMaxSeconds));
    cli.add_option("--date", o.date, "Today's date as YYYY-MM-DD");
    cli.add_option("--log", o.log, "Log file (default under the user's state folder)");
    cli.add_flag("--verbose", o.verbose, "Also log to the console");
    cli.add_flag("--check-content", o.checkContent, "Load every scene and prefab; exit 1 on any content error");
    cli.add_option("--content", o.content, "Content folder");
    cli.add_option("--size", o.size, "Framebuffer size WxH (720x1280 for portrait)");
    cli.add_flag("--fullscreen", o.fullscreen, "Start fullscreen (F11 toggles)");
    cli.add_option("--render-scale", o.renderScale,
                   "Draw the world at this share of the size (0.25..1; widgets stay sharp)")
        ->check(finiteIn(0.25, 1.0));
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds");
    cli.add_option("--at", o.screenshotAt, "When to take --screenshot (seconds)")
        ->check(finiteIn(0.0, kMaxSeconds))
        ->needs(shot);
    cli.add_flag("--demo", o.demo, "Let the autopilot play");
    cli.add_option("--ads", o.ads, "Simulated rewarded videos: available|unavailable")
        ->check(CLI::IsMember({"available", "unavailable"}));
    cli.add_option("--bench-level", o.benchLevel, "Play this level by autopilot and report the speed")
        ->check(CLI::Range(1, 1000));
    cli.add_flag("--bench-startup", s.benchStartup,
                 "Run from the splash to the interactive menu on a throwaway save and report the start-up times");
    cli.add_option("--monkey", o.monkey,
                   "Play this many seconds at random (taps, drags, swipes, keys) and report a crash or a stuck screen")
        ->check(finiteIn(1.0, kMaxSeconds));
    cli.add_option("--seed", o.seed, "The monkey player's random seed");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (cli.count("--prefs") > 0 && o.prefs.empty()) {
        fmt::print(stderr, "parkade: --prefs needs a file name\n");
        return 2;
    }
    if (!parseSize(o.size, s.width, s.height)) {
        fmt::print(stderr, "parkade: --size must be WxH, e.g. 1280x720\n");
        return 2;
    }
    return std::nullopt;
}

/// The selection a run starts with: a level plays in its theme's scene, a gameplay scene
/// plays level 1 unless told otherwise, and a level without --car drives car 1.
void applySelectionDefaults(Options& o) {
    if (o.level > 0 && o.scene.empty()) o.scene = themeScene(kLevelTheme);
    if (isGameplayScene(o.scene)) {
        if (o.level <= 0) o.level = 1;
        // The save keeps no selected car (the showroom's choice lasts a session), so a level
        // started from the command line drives the car every player owns.
        if (o.car <= 0) o.car = kFirstCar;
    }
}

/// Options that cannot go together; an exit code (2) and a message when they do.
std::optional<int> checkUsage(const Session& s) {
    const Options& o = s.o;
    auto refuse = [](const std::string& message) {
        fmt::print(stderr, "parkade: {}\n", message);
        return 2;
    };
    if (o.monkey > 0 && (!o.script.empty() || o.demo || s.bench() || s.benchStartup))
        return refuse("--monkey plays on its own: it takes no --script, --demo or bench run");
    if (!o.screenshot.empty()) {
        // How long the run lasts when that is known now (a script ends when it ends).
        std::optional<double> length;
        if (o.seconds >= 0) length = o.seconds;
        else if (o.monkey > 0) length = o.monkey;
        else if (o.headless && o.script.empty()) length = kHeadlessDefaultSeconds;
        if (length && o.screenshotAt > *length)
            return refuse(fmt::format("--at {} is after the end of the run ({} s): no screenshot would be written",
                                      o.screenshotAt, *length));
    }
    return std::nullopt;
}

/// A bench run plays one level by autopilot on a throwaway save, as fast as it can; a
/// start-up bench goes from the splash to the menu like a first start.
void setUpBench(Session& s) {
    Options& o = s.o;
    if (s.benchStartup) {
        o.scene.clear();
        o.script.clear();
        o.level = o.car = 0;
        o.demo = false;
    }
    if (s.bench()) {
        o.headless = true;
        if (o.scene != "Game_Theme_2") o.scene = "Game_Theme_1"; // a truck level with --scene Game_Theme_2
        o.level = o.benchLevel;
        if (o.car <= 0) o.car = 1;
        o.script.clear();
    }
    // A monkey run never plays on the player's own save.
    if ((s.bench() || s.benchStartup || o.monkey > 0) && o.prefs.empty()) {
        // A folder of its own, so the store's backup copy goes with it.
        s.benchPrefs = std::filesystem::temp_directory_path() /
                       fmt::format("parkade-bench-{}", std::chrono::steady_clock::now().time_since_epoch().count());
        std::error_code ec;
        std::filesystem::create_directories(s.benchPrefs, ec);
        o.prefs = (s.benchPrefs / "prefs.dat").string();
    }
}

/// Loads the script and the content and picks the first scene; an exit code on failure.
std::optional<int> openScriptAndContent(Session& s) {
    if (!s.o.script.empty()) {
        std::string err;
        s.script = eng::ScriptRunner::load(s.o.script, &err);
        if (!s.script) {
            fmt::print(stderr, "parkade: {}\n", err);
            eng::logError("{}", err);
            return 2;
        }
    }
    std::string err;
    s.content = eng::Content::open(s.contentDir, &err);
    if (!s.content) {
        fmt::print(stderr, "parkade: content error: {}\n", err);
        eng::logError("content error: {}", err);
        return 1;
    }
    const auto& scenes = s.content->buildScenes();
    s.firstScene = s.o.scene.empty() ? (scenes.empty() ? "" : scenes[0]) : s.o.scene;
    if (s.content->buildIndexOf(s.firstScene) < 0) {
        fmt::print(stderr, "parkade: scene \"{}\" is not in the build\n", s.firstScene);
        return 2;
    }
    return std::nullopt;
}

/// Once the first scene is in: a gameplay scene must hold the level and the car the run
/// selected, or there would be nothing to play. An exit code (2) and a message when not.
std::optional<int> checkSelection(const Session& s) {
    if (!isGameplayScene(s.firstScene)) return std::nullopt;
    auto refuse = [&](const std::string& message) {
        fmt::print(stderr, "parkade: {}\n", message);
        eng::logError("{}", message);
        return 2;
    };
    const game::LevelManager* levels = game::LevelManager::staticscript.get();
    const game::GameManager* game = game::GameManager::staticscript.get();
    if (!levels || !game) return refuse(fmt::format("scene \"{}\" has no levels to play", s.firstScene));
    const int level = game::StaticVariables::sv_ilevelSelected, car = game::StaticVariables::sv_iselectedCar;
    auto has = [](const auto& list, int n) {
        return n >= 1 && static_cast<std::size_t>(n) <= list.size() && list[static_cast<std::size_t>(n - 1)];
    };
    if (!has(levels->mg_levelDataArray, level))
        return refuse(fmt::format("there is no level {} in scene \"{}\" (it has levels 1 to {})", level, s.firstScene,
                                  levels->mg_levelDataArray.size()));
    if (!has(game->mg_playerCarArray, car))
        return refuse(fmt::format("there is no car {} in scene \"{}\" (it has cars 1 to {})", car, s.firstScene,
                                  game->mg_playerCarArray.size()));
    return std::nullopt;
}

// What the monkey was doing, kept where a crash handler can print it without allocating.
char gMonkeyAction[512] = "";

extern "C" void reportMonkeyCrash(int sig) {
    static constexpr char kHead[] = "monkey: crashed during: ";
    ssize_t ignored = ::write(STDERR_FILENO, kHead, sizeof kHead - 1);
    ignored = ::write(STDERR_FILENO, gMonkeyAction, std::strlen(gMonkeyAction));
    (void)ignored;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

/// Crashes of a monkey run name the action under way. Signals a sanitizer already
/// handles stay its own (it prints the better report).
void installMonkeyCrashReport() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) std::signal(sig, reportMonkeyCrash);
    }
}

void noteMonkeyAction(eng::Engine& engine, const Monkey& monkey) {
    std::snprintf(gMonkeyAction, sizeof gMonkeyAction, "%.2f s in scene \"%s\": %s\n", engine.time().unscaledTime,
                  engine.scene().name().c_str(), monkey.lastAction().c_str());
}

/// A window, or an offscreen surface when a headless run takes screenshots. A window that
/// cannot open leaves the run headless.
void openGraphics(Session& s) {
    Options& o = s.o;
    const bool wantShots = !o.screenshot.empty() || (!o.script.empty() && scriptTakesScreenshots(o.script));
    if (o.headless && !wantShots) return;
    eng::GraphicsOptions go;
    go.width = s.width;
    go.height = s.height;
    go.renderScale = o.renderScale;
    go.assetCache = eng::AssetCache::defaultFolder();
    if (o.headless) go.window = false;
    else go.fullscreen = o.fullscreen;
    std::string err;
    s.graphics = eng::createGraphics(*s.engine, go, &err);
    if (s.graphics) {
        s.startup.graphicsReady();
    } else if (!o.headless) {
        fmt::print("parkade: cannot open a window ({}); running headless\n", err);
        eng::logWarning("cannot open a window ({}); running headless", err);
        o.headless = true;
    } else {
        eng::logWarning("no offscreen graphics ({}); screenshots are skipped", err);
    }
}

/// The engine with its modules, the selection the command line made, the autopilot and
/// the script's hooks.
void startEngine(Session& s) {
    const Options& o = s.o;
    s.engine = std::make_unique<eng::Engine>(s.content);
    eng::Engine& engine = *s.engine;
    engine.input().setScreenSize({static_cast<float>(s.width), static_cast<float>(s.height)});
    eng::EngineSetup setup;
    setup.prefsPath = o.prefs;
    setup.adsMode = o.ads;
    setup.date = o.date;
    openGraphics(s);
    setup.headless = o.headless;
    engine.setHeadless(o.headless);
    eng::installStandardModules(engine, setup);
    // The player's fullscreen setting holds from launch to launch (--fullscreen forces it).
    if (s.graphics && !o.headless && !o.fullscreen && game::options::on(game::options::kFullscreen))
        eng::setFullscreen(engine, true);

    if (o.level > 0) {
        game::StaticVariables::sv_ilevelSelected = o.level;
        // The truck yard's levels belong to the truck theme.
        game::StaticVariables::sv_iThemeNumber = o.scene == "Game_Theme_2" ? 2 : 1;
        // As if the level had been picked on the level-selection screen: in-level buttons work.
        game::StaticVariables::enum_MenuState = game::e_MenuState::LevelSelection;
    }
    if (o.car > 0) game::StaticVariables::sv_iselectedCar = o.car;

    if (o.demo || s.bench()) s.autopilot.setEnabled(true);
    if (o.monkey > 0) {
        Monkey::Hooks hooks;
        hooks.menuState = [] { return std::string(game::toString(game::StaticVariables::enum_MenuState)); };
        hooks.gameState = [] { return std::string(game::toString(game::StaticVariables::enum_GameState)); };
        hooks.autopilot = [&s](bool on) { s.autopilot.setEnabled(on); };
        hooks.canTurn = o.headless && !s.graphics;
        s.monkey = std::make_unique<Monkey>(o.seed, std::move(hooks));
        eng::AddressOpener::setRecordOnly(true); // its taps on "Rate us" open no browser
        installMonkeyCrashReport();
        eng::logInfo("monkey: {} s of random play, seed {}", o.monkey, o.seed);
    }
    s.graphicsPtr = s.graphics.get();
    if (s.script) {
        s.script->setHooks(makeHooks(&s.graphicsPtr, &s.autopilot));
        s.script->applyPreamble();
    }
}

/// One line for the level table (tools/level-table.sh): the mission, the countdown of
/// each spot, what was left of it when the spot was parked, the play time and the stars.
void reportLevel(int level, bool won, const std::vector<float>& leftAtPark) {
    const game::GameManager* gm = game::GameManager::staticscript.get();
    const game::LevelData* data = gm ? gm->script_levelData.get() : nullptr;
    if (!data) {
        fmt::print("report level={} missing\n", level);
        return;
    }
    auto list = [](const std::vector<float>& v) {
        std::string out;
        for (float x : v) out += fmt::format("{}{:.1f}", out.empty() ? "" : ",", x);
        return out.empty() ? std::string("-") : out;
    };
    // The truck theme keeps its stars apart from the car park's.
    const int stars = game::StaticVariables::sv_iThemeNumber == 2 ? game::TruckProgress::ReadStars(level)
                                                                  : game::SavedProgress::ReadStars(level);
    fmt::print("report level={} type={} spots={} countdown={} left={} playtime={:.1f} stars={} won={}\n", level,
               data->enum_missionType == game::e_MissionType::Crash ? "Crash" : "TimerBased", data->mi_numberOfParkings,
               list(data->mf_timer), list(leftAtPark), gm->mf_playTime, stars, won ? 1 : 0);
}

/// Plays the bench level by autopilot as fast as it can and prints the speed; 0 when won.
int benchLevel(Session& s) {
    eng::Engine& engine = *s.engine;
    // The tutorial is a one-time page for people; the bench plays the level itself.
    eng::prefs().setInt(game::StaticVariables::sv_ipreftutorial, 1);
    engine.loadScene(s.firstScene);
    engine.frame(0.0);
    if (auto code = checkSelection(s)) return *code;
    const auto wallStart = std::chrono::steady_clock::now();
    long frames = 0;
    constexpr double kBenchLimit = 600.0; // simulated seconds before giving up
    auto state = [] { return game::StaticVariables::enum_GameState; };
    // For the level report: the countdown left on each spot the moment it was parked.
    std::vector<float> leftAtPark;
    float lastLeft = 0.0f;
    int lastToPark = -1;
    while (state() != game::e_GameState::LevelComplete && state() != game::e_GameState::LevelFail &&
           engine.time().unscaledTime < kBenchLimit && !engine.quitRequested()) {
        s.autopilot.tick(engine);
        engine.frame(kHeadlessFrame);
        ++frames;
        if (const game::GameManager* gm = game::GameManager::staticscript.get()) {
            if (lastToPark >= 0 && gm->mi_numberOfParkings < lastToPark) leftAtPark.push_back(lastLeft);
            lastToPark = gm->mi_numberOfParkings;
            lastLeft = gm->mf_remainingTime;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double sim = engine.time().unscaledTime;
    const bool won = state() == game::e_GameState::LevelComplete;
    const int level = s.o.benchLevel;
    fmt::print("level {}: {} after {:.2f} s simulated ({} frames) in {:.3f} s of wall time\n", level,
               won ? "won" : (state() == game::e_GameState::LevelFail ? "lost" : "not finished"), sim, frames, wall);
    fmt::print("{:.3f} ms per simulated second, {:.1f} us per frame: {:.0f}x real time\n",
               sim > 0 ? 1000.0 * wall / sim : 0.0, frames > 0 ? 1e6 * wall / static_cast<double>(frames) : 0.0,
               wall > 0 ? sim / wall : 0.0);
    eng::logInfo("bench level {}: {} in {:.2f} s simulated, {:.3f} s wall", level, won ? "won" : "not won", sim, wall);
    reportLevel(level, won, leftAtPark);
    return won ? 0 : 1;
}

/// The frame loop until the script ends, the time is up, the window closes or the game
/// quits; a start-up bench ends at the interactive menu. Returns the exit code.
int play(Session& s) {
    const Options& o = s.o;
    eng::Engine& engine = *s.engine;
    engine.loadScene(s.firstScene);
    engine.frame(0.0); // the first scene switches in at the end of this frame
    if (auto code = checkSelection(s)) return *code;

    double limit = o.seconds >= 0 ? o.seconds : (o.headless && !s.script ? kHeadlessDefaultSeconds : -1.0);
    if (o.monkey > 0 && o.seconds < 0) limit = o.monkey;
    if (s.benchStartup) limit = o.seconds >= 0 ? o.seconds : 30.0; // ends at the menu, or then
    bool shotTaken = o.screenshot.empty();
    int exitCode = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    auto last = wallStart;
    std::optional<FramePacing> pacing; // a window keeps to the player's frame cap and quality
    if (!o.headless && s.graphics) pacing.emplace(*s.graphics);
    for (;;) {
        if (s.script) {
            auto st = s.script->tick(engine);
            if (st == eng::ScriptRunner::Status::Passed) {
                eng::logInfo("script passed");
                break;
            }
            if (st == eng::ScriptRunner::Status::Failed) {
                fmt::print(stderr, "{}\n", s.script->failure());
                exitCode = 1;
                break;
            }
        }
        if (limit >= 0 && engine.time().unscaledTime >= limit - 1e-9) break;
        if (engine.quitRequested()) break;
        double dt = kHeadlessFrame;
        if (!o.headless) {
            if (s.graphics && !s.graphics->pumpEvents()) break;
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            dt = std::min(dt, 0.25);
        }
        s.autopilot.tick(engine);
        if (s.monkey) s.monkey->tick(engine);
        const auto frameStart = std::chrono::steady_clock::now();
        engine.frame(dt);
        if (pacing) pacing->afterFrame(frameStart, std::chrono::steady_clock::now());
        s.startup.afterFrame(engine, s.firstScene, s.graphics && !o.headless);
        if (s.benchStartup && s.startup.menu) break;
        if (!shotTaken && engine.time().unscaledTime >= o.screenshotAt) {
            shotTaken = true;
            if (s.graphics && s.graphics->screenshot(o.screenshot)) {
                eng::logInfo("screenshot written to {}", o.screenshot);
            } else {
                fmt::print(stderr, "parkade: the screenshot {} could not be written{}\n", o.screenshot,
                           s.graphics ? "" : " (no graphics could be opened)");
                eng::logError("screenshot {} could not be written", o.screenshot);
                exitCode = 1;
            }
        }
        if (s.monkey) {
            noteMonkeyAction(engine, *s.monkey);
            if (!s.monkey->watch(engine)) {
                fmt::print(stderr, "{}\n", s.monkey->failure());
                exitCode = 1;
                break;
            }
        }
    }
    if (!shotTaken) {
        // The run ended early (the script, the window or the game): say so, do not pass.
        fmt::print(stderr, "parkade: the run ended at {:.2f} s, before --at {}: no screenshot was written\n",
                   engine.time().unscaledTime, o.screenshotAt);
        eng::logError("the run ended before --at {}: no screenshot {}", o.screenshotAt, o.screenshot);
        exitCode = 1;
    }
    eng::prefs().flushNow();
    eng::logInfo("parkade stopped after {:.2f} s in scene \"{}\"", engine.time().unscaledTime, engine.scene().name());
    if (s.benchStartup) {
        s.startup.report(!o.headless);
        if (!s.startup.menu) exitCode = 1;
    }
    if (s.monkey) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double sim = engine.time().unscaledTime;
        fmt::print("monkey (seed {}): {:.1f} s played in {:.1f} s of wall time ({:.0f}x real time), {}\n{}\n", o.seed,
                   sim, wall, wall > 0 ? sim / wall : 0.0, exitCode == 0 ? "no crash, no stuck screen" : "FAULT FOUND",
                   s.monkey->summary());
        eng::logInfo("monkey (seed {}): {:.1f} s played in {:.1f} s of wall time; {}", o.seed, sim, wall,
                     exitCode == 0 ? "no fault" : "a fault");
    }
    return exitCode;
}

void shutDown(Session& s) {
    // The engine's modules (audio device, GL objects) go before the window and SDL itself.
    s.engine.reset();
    s.graphics.reset();
    eng::Log::shutdown();
    if (!s.benchPrefs.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(s.benchPrefs, ec);
    }
}

} // namespace

// An installed game keeps its content in share/parkade/content beside its bin folder (the
// path from the program's folder is PARKADE_INSTALLED_CONTENT_DIR); a game run from its
// build tree uses the source tree's.
std::string defaultContentDir() {
    if (const char* c = std::getenv("PARKADE_CONTENT"); c && *c) return c;
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path installed = std::filesystem::path(base) / PARKADE_INSTALLED_CONTENT_DIR;
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_directory(installed, ec))
            return std::filesystem::weakly_canonical(installed, ec).string();
    }
    return PARKADE_CONTENT_DIR;
}

int checkContent(const std::string& dir) {
    const eng::ContentChecker::Result r = eng::ContentChecker::checkFolder(dir);
    for (const std::string& problem : r.problems) eng::logError("content error: {}", problem);
    eng::logInfo("content check: {} scenes, {} prefabs, {} errors", r.scenes, r.prefabs, r.problems.size());
    return static_cast<int>(r.problems.size());
}

int run(int argc, char** argv) {
    Session s;
    if (auto code = parseCommandLine(argc, argv, s)) return *code;
    eng::Log::init(s.o.log, s.o.verbose || s.o.checkContent);
    eng::registerEngineTypes(eng::TypeRegistry::global());
    game::registerAll(eng::TypeRegistry::global());
    s.contentDir = s.o.content.empty() ? defaultContentDir() : s.o.content;
    eng::logInfo("parkade {}: content from {}", PARKADE_VERSION, s.contentDir);

    if (s.o.checkContent) {
        int errors = checkContent(s.contentDir);
        fmt::print("content check: {}\n", errors == 0 ? "ok" : fmt::format("{} error(s)", errors));
        eng::Log::shutdown();
        return errors == 0 ? 0 : 1;
    }

    setUpBench(s);
    applySelectionDefaults(s.o);
    if (auto code = checkUsage(s)) {
        eng::Log::shutdown();
        return *code;
    }
    // Only a save (or a place for one) is ever read or replaced: anything else stops here.
    const std::string savePath = s.o.prefs.empty() ? eng::PreferenceStore::defaultPath() : s.o.prefs;
    if (std::string why; !eng::PreferenceStore::checkPath(savePath, &why)) {
        fmt::print(stderr, "parkade: the save file \"{}\" cannot be used: {}\n", savePath, why);
        eng::logError("the save file \"{}\" cannot be used: {}", savePath, why);
        eng::Log::shutdown();
        return 2;
    }
    if (auto code = openScriptAndContent(s)) return *code;
    startEngine(s);
    const int exitCode = s.bench() ? benchLevel(s) : play(s);
    shutDown(s);
    return exitCode;
}

} // namespace app
