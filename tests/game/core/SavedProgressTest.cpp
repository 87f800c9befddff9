#include "game/core/SavedProgress.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/StaticVariables.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using game::SavedProgress;
using SV = game::StaticVariables;

class SavedProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("parkade-progress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    EXPECT_FALSE(p.hasKey(SavedProgress::StarsKey(1)));
    EXPECT_TRUE(eng::Log::contains("show new tutorial"));

    p.setInt(SV::sv_iprefMoneyEarned, 900);
    std::string before = p.dump();
    std::size_t lines = eng::Log::lineCount();
    SavedProgress::CreateDefaults();
    EXPECT_EQ(p.dump(), before);
    EXPECT_FALSE(eng::Log::contains("show new tutorial", lines));
}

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
    EXPECT_EQ(SavedProgress::ReadFlag(SV::sv_LevelSelectionArray, 24), '0');
    EXPECT_EQ(SavedProgress::ReadFlag(SV::sv_LevelSelectionArray, -1), '0');
    EXPECT_FALSE(SavedProgress::WriteFlag(SV::sv_LevelSelectionArray, -1, '1'));
    EXPECT_EQ(SavedProgress::StarsKey(12), "Game_LevelStars_12");
}

} // namespace
