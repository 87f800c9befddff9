/*
 * Exercises the saved coins, stars, level progress and flag strings against a real preference file
 * in a temporary folder. The tests put raw values into the store through eng::prefs(), call
 * SavedProgress, and then compare the result with the store and, where it matters, the log. Both
 * sides reach the same store, so the fixture must add the preference module before a test body
 * runs. Tests that depend on the default strings call CreateDefaults first; the others write the
 * values they need themselves.
 */
#include "game/core/SavedProgress.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

namespace {

using game::SavedProgress;
using SV = game::StaticVariables;

class SavedProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name is part of the folder name, so tests of this fixture don't share a save.
        dir = std::filesystem::temp_directory_path() /
              ("parkade-progress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an interrupted run may have left under the same name, since old keys would
        // make a save look less than fresh.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine.addModule<eng::PreferenceModule>((dir / "prefs.dat").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    eng::Engine engine;
};

TEST_F(SavedProgressTest, FreshDefaultsAreWrittenOnceAndNeverOverwritten) {
    auto& p = eng::prefs();
    EXPECT_EQ(p.getInt(SV::sv_ipreftutorial), 0); // missing keys read 0 before the defaults exist
    SavedProgress::CreateDefaults();
    EXPECT_EQ(p.getInt(SV::sv_iprefLevels), 1);
    EXPECT_EQ(p.getInt(SV::sv_iprefMoneyEarned), 0);
    EXPECT_EQ(p.getString(SV::sv_prefVehiclesBought), "10000000");
    EXPECT_EQ(p.getString(SV::sv_LevelSelectionArray), "1000000000");
    EXPECT_EQ(p.getString(SV::sv_LevelSelectionWatchVideoArray), "3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3");
    EXPECT_EQ(p.getInt(SV::sv_videoCount), 2);
    EXPECT_EQ(p.getInt(SV::sv_videoCount9), 10);
    EXPECT_EQ(p.getString(SV::isshareFB), "false");
    // Star counts get no default. A level without a key is a normal state, and a missing number
    // reads as 0.
    EXPECT_FALSE(p.hasKey(SavedProgress::StarsKey(1)));
    EXPECT_TRUE(eng::Log::contains("show new tutorial"));

    // 900 differs from the default of 0, so a second CreateDefaults that overwrote it would show
    // up in the dump.
    p.setInt(SV::sv_iprefMoneyEarned, 900);
    std::string before = p.dump();
    std::size_t lines = eng::Log::lineCount();
    SavedProgress::CreateDefaults();
    EXPECT_EQ(p.dump(), before);
    EXPECT_FALSE(eng::Log::contains("show new tutorial", lines));
}

// The rows build on each other's string. Position 1 turns "1000000000" into "1100000000". Position
// 11 lies past its ten characters, so index 10 is filled with '0' and '1' goes to index 11.
// Position 0 already holds '1', and writing it again still reports success.
TEST_F(SavedProgressTest, FlagStringsGrowWithZerosAndReadZeroBeyondTheEnd) {
    SavedProgress::CreateDefaults();
    struct Case {
        int position;
        const char* after;
    } cases[] = {
        {1, "1100000000"},
        {11, "110000000001"}, // level 12 on the ten-character default
        {0, "110000000001"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SavedProgress::WriteFlag(SV::sv_LevelSelectionArray, c.position, '1'));
        EXPECT_EQ(eng::prefs().getString(SV::sv_LevelSelectionArray), c.after);
    }
    // The string has twelve characters by now, so 24 is past its end and reads as not set. A
    // negative position also reads '0', but writing to one is refused.
    EXPECT_EQ(SavedProgress::ReadFlag(SV::sv_LevelSelectionArray, 24), '0');
    EXPECT_EQ(SavedProgress::ReadFlag(SV::sv_LevelSelectionArray, -1), '0');
    EXPECT_FALSE(SavedProgress::WriteFlag(SV::sv_LevelSelectionArray, -1, '1'));
    EXPECT_EQ(SavedProgress::StarsKey(12), "Game_LevelStars_12");
}

} // namespace

namespace {

std::size_t linesWith(std::string_view text, std::size_t from) {
    std::size_t n = 0;
    for (std::size_t at = from; eng::Log::contains(text, at, &at); ++at) ++n;
    return n;
}

} // namespace

TEST_F(SavedProgressTest, StoredNumbersOutOfRangeReadClampedAndAreLoggedOnce) {
    auto& p = eng::prefs();
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<int()> read;
        int readAs;
        const char* logged; // nullptr: a value in range, nothing said
    };
    // The lambdas capture this string by reference, so it has to outlive the cases.
    const std::string stars5 = SavedProgress::StarsKey(5);
    // The order of the rows matters. Progress of the wrong type reads as 0 and expects silence
    // because the row before it has already logged 0; swapped, both would fail. A stored 26 is
    // quietly read as 25, while 1000 gives the same result but is logged.
    const std::vector<Case> cases = {
        {"coins in range", [&] { p.setInt(SV::sv_iprefMoneyEarned, INT_MAX); }, SavedProgress::ReadCoins, INT_MAX,
         nullptr},
        {"coins below zero", [&] { p.setInt(SV::sv_iprefMoneyEarned, -1); }, SavedProgress::ReadCoins, 0,
         "coin total -1 read as 0"},
        {"the lowest coins", [&] { p.setInt(SV::sv_iprefMoneyEarned, INT_MIN); }, SavedProgress::ReadCoins, 0,
         "read as 0"},
        {"coins of the wrong type", [&] { p.setString(SV::sv_iprefMoneyEarned, "lots"); }, SavedProgress::ReadCoins, 0,
         nullptr},
        {"stars in range", [&] { p.setInt(stars5, 3); }, [] { return SavedProgress::ReadStars(5); }, 3, nullptr},
        {"stars above three", [&] { p.setInt(stars5, 4); }, [] { return SavedProgress::ReadStars(5); }, 0,
         "level 5 has 4 stars stored; read as 0"},
        {"stars below zero", [&] { p.setInt(stars5, -2); }, [] { return SavedProgress::ReadStars(5); }, 0,
         "level 5 has -2 stars"},
        {"progress in range", [&] { p.setInt(SV::sv_iprefLevels, 7); }, SavedProgress::ReadProgress, 7, nullptr},
        {"progress zero", [&] { p.setInt(SV::sv_iprefLevels, 0); }, SavedProgress::ReadProgress, 1,
         "level progress 0 is below the first level"},
        // Reads as 0, which was said already.
        {"progress of the wrong type", [&] { p.setString(SV::sv_iprefLevels, ""); }, SavedProgress::ReadProgress, 1,
         nullptr},
        {"the last level won", [&] { p.setInt(SV::sv_iprefLevels, 26); }, SavedProgress::ReadProgress, 25, nullptr},
        {"progress far beyond", [&] { p.setInt(SV::sv_iprefLevels, 1000); }, SavedProgress::ReadProgress, 25,
         "level progress 1000 is beyond the last level; read as 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        const std::string before = p.dump();
        const std::size_t from = eng::Log::lineCount();
        // Three reads, because a single one couldn't show that the message is logged only once.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.read(), c.readAs);
        if (c.logged) {
            EXPECT_EQ(linesWith(c.logged, from), 1u);
        } else {
            // Stricter than searching for a message: a value in range may not log anything at all.
            EXPECT_EQ(eng::Log::lineCount(), from);
        }
        EXPECT_EQ(p.dump(), before) << "read, never rewritten";
    }
}

// A sum above INT_MAX would overflow a signed int, so it must stop there: INT_MAX - 10 plus 10
// just reaches the limit, and plus 11 stays on it. The lower end is 0, so 50 - 80 gives 0. A
// negative total is raised to 0 before adding, which makes -250 + 500 equal 500, not 250.
TEST_F(SavedProgressTest, EveryCoinAdditionSaturatesAtTheLargestBalance) {
    struct Case {
        int stored, added, total;
    } cases[] = {
        {100, 625, 725},
        {INT_MAX, 925, INT_MAX},
        {INT_MAX - 10, 10, INT_MAX},
        {INT_MAX - 10, 11, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {-250, 500, 500}, // a damaged total counts from 0
        {INT_MIN, 1, 1},
        {50, -80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.added));
        eng::prefs().setInt(SV::sv_iprefMoneyEarned, c.stored);
        EXPECT_EQ(SavedProgress::AddCoins(c.added), c.total);
        // The stored total must match the returned one, so the limit applies to what is saved as
        // well.
        EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefMoneyEarned), c.total);
    }
}
