// The player's settings in the preference store: every setting of the list is stored,
// read back after a relaunch, and falls back to its default (logged) when it is missing or
// damaged.
#include "game/core/Options.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace options = game::options;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("parkade-options-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        launch();
        options::forgetLoggedValues();
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    /// A new run of the game on the same save.
    void launch() {
        if (engine) eng::prefs().save();
        engine.reset();
        engine = std::make_unique<eng::Engine>();
        engine->addModule<eng::PreferenceModule>((dir / "prefs.dat").string());
    }
    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(OptionsTest, EverySettingIsStoredAndReadBackAfterARelaunch) {
    ASSERT_EQ(options::all().size(), 14u);
    for (const auto& s : options::all()) EXPECT_EQ(options::read(s.key), s.def) << s.key; // a fresh save
    // A value other than the default, inside the range, for each.
    for (const auto& s : options::all()) {
        const int v = s.key == options::kFrameCap ? 30 : (s.def == s.hi ? s.lo : s.hi);
        EXPECT_EQ(options::write(s.key, v), v) << s.key;
    }
    launch();
    for (const auto& s : options::all()) {
        const int v = s.key == options::kFrameCap ? 30 : (s.def == s.hi ? s.lo : s.hi);
        EXPECT_EQ(options::read(s.key), v) << s.key;
        EXPECT_EQ(eng::prefs().getInt(s.key), v) << s.key;
    }
    EXPECT_EQ(options::quality(), options::Quality::Low);
    EXPECT_EQ(options::frameCap(), 30);
}

TEST_F(OptionsTest, ADamagedValueReadsAsTheDefaultAndIsLoggedOnce) {
    struct Case {
        std::string_view key;
        bool text; ///< stored as a string instead of a number
        int stored;
        int expected;
    };
    const Case cases[] = {
        {options::kMusicVolume, false, 101, 100}, {options::kEffectsVolume, false, -5, 100},
        {options::kSteering, false, 2, 1},        {options::kSensitivity, false, 10, 100},
        {options::kControlSize, false, 400, 100}, {options::kControlOpacity, false, 0, 100},
        {options::kLeftHanded, true, 0, 0},       {options::kCameraView, false, 7, 0},
        {options::kParkingAid, true, 0, 1},       {options::kColourBlind, false, 3, 0},
        {options::kQuality, false, 9, 0},         {options::kFrameCap, false, 45, 60},
        {options::kFullscreen, false, -1, 0},     {options::kGhost, true, 0, 1},
    };
    for (const Case& c : cases) {
        if (c.text) eng::prefs().setString(c.key, "yes");
        else eng::prefs().setInt(c.key, c.stored);
    }
    launch(); // the damage is on disk, as after a crash or a hand-edited save
    for (const Case& c : cases) {
        const std::size_t from = eng::Log::lineCount();
        EXPECT_EQ(options::read(c.key), c.expected) << c.key;
        EXPECT_TRUE(eng::Log::contains(std::string("setting ") + std::string(c.key), from)) << c.key;
        const std::size_t again = eng::Log::lineCount();
        EXPECT_EQ(options::read(c.key), c.expected) << c.key;
        EXPECT_FALSE(eng::Log::contains(std::string("setting ") + std::string(c.key), again)) << c.key << " twice";
    }
    // The damaged value stays until the player changes the setting.
    EXPECT_EQ(eng::prefs().getString(options::kLeftHanded), "yes");
    EXPECT_EQ(options::write(options::kLeftHanded, 1), 1);
    EXPECT_EQ(options::read(options::kLeftHanded), 1);
}

TEST_F(OptionsTest, WritesAreClampedAndOnlyAChangeMovesTheRevision) {
    EXPECT_EQ(options::write(options::kMusicVolume, 250), 100);
    EXPECT_EQ(options::write(options::kSensitivity, 1), 25);
    EXPECT_EQ(options::write(options::kFrameCap, 59), 60);
    EXPECT_EQ(options::write(options::kFrameCap, 5), 0);
    EXPECT_EQ(options::write("opt_nothing", 3), 0);
    EXPECT_FALSE(eng::prefs().hasKey("opt_nothing"));

    const auto r = options::revision();
    options::write(options::kFrameCap, 0); // unchanged
    EXPECT_EQ(options::revision(), r);
    options::write(options::kFrameCap, 30);
    EXPECT_GT(options::revision(), r);
}

TEST_F(OptionsTest, APreviewShowsAValueUntilItIsStored) {
    options::write(options::kMusicVolume, 80);
    const auto r = options::revision();
    options::preview(options::kMusicVolume, 35);
    EXPECT_GT(options::revision(), r);
    EXPECT_EQ(options::read(options::kMusicVolume), 35);
    EXPECT_EQ(eng::prefs().getInt(options::kMusicVolume), 80); // not stored while a finger drags
    options::write(options::kMusicVolume, 40);
    EXPECT_EQ(options::read(options::kMusicVolume), 40);
    launch();
    EXPECT_EQ(options::read(options::kMusicVolume), 40);
}

} // namespace
