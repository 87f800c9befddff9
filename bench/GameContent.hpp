#pragma once

// For the benchmarks that load the game's real scenes: its content, opened once with every
// engine and game type registered, a scratch folder for the save of a run, and a main that
// keeps the engine's log out of the results.

#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "game/Register.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline std::shared_ptr<eng::Content> gameContent() {
    static std::shared_ptr<eng::Content> c = [] {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        std::string err;
        auto opened = eng::Content::open(PARKADE_CONTENT_DIR, &err);
        if (!opened) eng::logError("bench: content error: {}", err);
        return opened;
    }();
    return c;
}

/// A folder of its own under the temp folder, removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() /
                (prefix + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

/// Runs the registered benchmarks with the engine's log going to `logName` in the temp
/// folder (scenes log as they load; the console keeps only the results).
inline int runBenchmarks(int argc, char** argv, const std::string& logName) {
    eng::Log::init((std::filesystem::temp_directory_path() / logName).string(), false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    eng::Log::shutdown();
    return 0;
}

} // namespace bench
