#pragma once

#include <cstdint>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;
    int level = 0;
    int car = 0;
    std::string script;
    std::string prefs;
    double seconds = -1.0;
    std::string date;
    std::string log;
    bool verbose = false;
    bool checkContent = false;
    std::string content;
    std::string size = "1280x720";
    bool fullscreen = false;
    float renderScale = 0.0f; ///< 0: PARKADE_RENDER_SCALE when set, else full size
    std::string screenshot;
    double screenshotAt = 1.0;
    bool demo = false;
    std::string ads = "available";
    int benchLevel = 0;
    double monkey = 0.0; ///< seconds of monkey play; 0: none
    std::uint64_t seed = 1;
};

/// Parses the command line and runs the game; returns the exit code (0 fine, 1 a failed
/// expectation, a content error, a missing screenshot or a monkey run that found a fault,
/// 2 bad usage or a bad script).
int run(int argc, char** argv);

/// Loads every scene of the build and every prefab without running them; logs each content
/// error and returns how many there were.
int checkContent(const std::string& contentDir);

std::string defaultContentDir();

} // namespace app
