#include "game/level/LevelFixture.hpp"

#include "engine/ui/Text.hpp"
#include "game/ui/UIHandler.hpp"

#include <limits>

namespace {

using game::UIHandler;
using SV = game::StaticVariables;

class UIHandlerTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        eng::GameObject& o = e.scene().createObject("UIHandler");
        o.setActive(false);
        ui = &o.addComponent<UIHandler>();
        playArea = &panel("PlayArea", true);
        pause = &panel("Pause", false);
        win = &panel("Win", false);
        popup = &panel("ParkBetter", true);
        popup->transform().setLocalScale(glm::vec3(0.0f));
        ui->mg_playArea = playArea;
        ui->mg_pauseUI = pause;
        ui->mg_levelCompleteUI = win;
        ui->mg_parkBetterUI = popup;
        ui->mtext_warningText = &label("Warning", *popup);
        ui->mtext_cashEarned = &label("Earned", *win);
        ui->mtext_playerMoney = &label("Total", *win);
        o.setActive(true);
        e.frame(0.02);
    }
    eng::GameObject& panel(const std::string& name, bool on) {
        eng::GameObject& g = e.scene().createObject(name);
        g.setActive(on);
        return g;
    }
    eng::Text& label(const std::string& name, eng::GameObject& parent) {
        return e.scene().createObject(name, &parent.transform()).addComponent<eng::Text>();
    }
    float popupScale() const { return popup->transform().localScale().x; }

    UIHandler* ui = nullptr;
    eng::GameObject *playArea = nullptr, *pause = nullptr, *win = nullptr, *popup = nullptr;
};

TEST_F(UIHandlerTest, ResumeSwitchesThePausePanelOffAtOneSecondAndThePlayAreaOnAtOneAndAQuarter) {
    ui->PauseUI();
    EXPECT_FALSE(playArea->activeSelf());
    EXPECT_TRUE(pause->activeSelf());
    ui->ResumeUI();
    EXPECT_TRUE(eng::Log::contains("ui resume"));
    run(0.5f);
    ui->PauseUI(); // pausing again does not cancel the pending steps
    run(0.54f);
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_FALSE(playArea->activeSelf());
    run(0.24f);
    EXPECT_TRUE(playArea->activeSelf());
}

TEST_F(UIHandlerTest, ASecondWarningOnlyReplacesTheTextAndHidesOnTheFirstSchedule) {
    ui->ParkBetterMessageIn("first");
    run(0.3f);
    EXPECT_FLOAT_EQ(popupScale(), 1.0f);
    run(1.0f);
    ui->ParkBetterMessageIn("second");
    EXPECT_EQ(ui->mtext_warningText->text, "second");
    run(1.9f); // 3.2 s after the first: still fully shown
    EXPECT_FLOAT_EQ(popupScale(), 1.0f);
    run(0.4f); // shrunk by 3.5 s
    EXPECT_FLOAT_EQ(popupScale(), 0.0f);
    ui->ParkBetterMessageIn("third"); // a new message pops in again
    run(0.3f);
    EXPECT_FLOAT_EQ(popupScale(), 1.0f);
}

TEST_F(UIHandlerTest, AStarValueOutsideOneToThreePaysNothingButShowsTheWinPanel) {
    SV::sv_ilevelSelected = 4;
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, 100);
    ui->LevelCompleteUI(0);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_FALSE(playArea->activeSelf());
    EXPECT_EQ(ui->cashValue(), 0);
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefMoneyEarned), 100);
    run(3.6f);
    EXPECT_EQ(ui->mtext_cashEarned->text, "0");
    EXPECT_EQ(ui->mtext_playerMoney->text, "100");
    EXPECT_TRUE(eng::Log::contains("earning"));
}

TEST_F(UIHandlerTest, AWinWithTheLargestBalanceKeepsItInsteadOfOverflowing) {
    SV::sv_ilevelSelected = 25;
    eng::prefs().setInt(SV::sv_iprefMoneyEarned, std::numeric_limits<int>::max() - 100);
    ui->LevelCompleteUI(3); // 25 x 425 + 500 coins
    EXPECT_EQ(ui->cashValue(), 11125);
    EXPECT_EQ(eng::prefs().getInt(SV::sv_iprefMoneyEarned), std::numeric_limits<int>::max());
    run(3.6f);
    EXPECT_EQ(ui->mtext_playerMoney->text, "2147483647");
}

} // namespace

// A level lost or won while the pause panel is up or a resume is pending: the result panel
// stands alone, and the resume's late step brings back no controls (the pause button would
// sit over the result and do nothing).
TEST_F(UIHandlerTest, AResultClosesThePausePanelAndAPendingResumeBringsNoControlsBack) {
    ui->mg_levelFailUI = &panel("Fail", false);
    ui->PauseUI();
    run(0.5f);
    ui->LevelFailUI(); // lost behind the pause panel
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_FALSE(playArea->activeSelf());

    ui->ResumeUI(); // a resume already under way when the result came
    run(2.0f);
    EXPECT_FALSE(playArea->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(ui->mg_levelFailUI->activeSelf());
}
