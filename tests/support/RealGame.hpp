#pragma once

// The game as it starts on its own content, for tests that play real scenes: every type
// registered, the game's state at its start values, a fresh save in a temp folder of the
// test's own, and an engine with the standard modules. The engine goes first when the
// test ends, then the game's state is reset and the folder removed.

#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "game/Register.hpp"
#include "game/core/StaticVariables.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace testsupport {

class RealGame {
public:
    /// `folder` names the save's folder under the temp folder ("parkade-" + folder); cases
    /// that run side by side need folders of their own.
    explicit RealGame(const std::string& folder) : dir(std::filesystem::temp_directory_path() / ("parkade-" + folder)) {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        game::StaticVariables::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::string err;
        content_ = eng::Content::open(PARKADE_CONTENT_DIR, &err);
        if (!content_) {
            ADD_FAILURE() << err;
            return;
        }
        engine_.emplace(content_);
        eng::EngineSetup setup;
        setup.prefsPath = (dir / "prefs.dat").string();
        eng::installStandardModules(*engine_, setup);
    }
    ~RealGame() {
        engine_.reset();
        game::StaticVariables::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    RealGame(const RealGame&) = delete;
    RealGame& operator=(const RealGame&) = delete;

    /// False when the content could not be opened (the test has failed already).
    bool ready() const { return engine_.has_value(); }
    eng::Engine& engine() { return *engine_; }

    const std::filesystem::path dir;

private:
    std::shared_ptr<eng::Content> content_;
    std::optional<eng::Engine> engine_;
};

} // namespace testsupport
