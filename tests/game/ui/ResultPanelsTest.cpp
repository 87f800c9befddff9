// The shows of the win, loss and pause panels as the panel controller starts them: the
// menu state at the moments the shows hand over, the medals by stars, and panels whose
// references were left empty.
#include "game/level/LevelFixture.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/LevelData.hpp"
#include "game/ui/LevelFailTween.hpp"
#include "game/ui/LevelWinTween.hpp"
#include "game/ui/PausePanelTween.hpp"
#include "game/ui/SlideUI.hpp"
#include "game/ui/UIHandler.hpp"

namespace {

using game::e_MenuState;
using game::UIHandler;
using SV = game::StaticVariables;

// Builds a panel controller with a win, a loss and a pause panel in code, each widget at the place
// or scale its motion is meant to start from. Tests call the controller as the game would, let
// time pass with run(), and read the menu state, positions, scales and backdrop alpha just before
// and just after the moment something should change.
class ResultPanelsTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since everything after it builds in the scene of its
        // engine.
        LevelFixture::SetUp();
        SV::sv_ilevelSelected = 1;
        SV::enum_MenuState = e_MenuState::LevelSelection; // what the carousel left
        eng::GameObject& o = e.scene().createObject("UIHandler");
        // The controller stays inactive while its references are filled in and is switched on
        // after the three panels are built, so it does not begin with half of them empty.
        o.setActive(false);
        ui = &o.addComponent<UIHandler>();
        playArea = &widget("PlayArea");
        timer = &widget("Timer");
        ui->mg_playArea = playArea;
        buildWin();
        buildLoss();
        buildPause();
        o.setActive(true);
        // One frame with everything in place before a test makes its first call.
        e.frame(0.02);
    }

    // Makes a widget with a rectangle, at the root of the scene when no parent is given. The
    // object is created active and then set to the wanted state.
    eng::GameObject& widget(const std::string& name, eng::GameObject* parent = nullptr, bool active = true) {
        eng::GameObject& g = e.scene().createObject(name, parent ? &parent->transform() : nullptr);
        g.addComponent<eng::RectTransform>();
        g.setActive(active);
        return g;
    }
    /// A panel: a backdrop image at alpha 0 carrying the motion component `T`.
    template <class T> T& panel(const std::string& name, eng::GameObject*& out) {
        // The panel starts switched off, so a test can tell that the controller turned it on.
        out = &widget(name, nullptr, false);
        // Three different colour values make it visible if a fade touches more than the alpha.
        out->addComponent<eng::Image>().color = {0.1f, 0.2f, 0.3f, 0.0f};
        return out->addComponent<T>();
    }
    // A widget waiting at its starting place; where it slides to is set separately, in the panel's
    // mv_ fields.
    game::SlideUI& slider(const std::string& name, eng::GameObject& parent, glm::vec2 from) {
        eng::GameObject& g = widget(name, &parent);
        g.getComponent<eng::RectTransform>()->anchoredPosition = from;
        return g.addComponent<game::SlideUI>();
    }
    // Starts at scale 0, so a scale above 0 means its pop has begun and a scale of 1 that it has
    // arrived.
    eng::GameObject& popped(const std::string& name, eng::GameObject& parent, bool active = true) {
        eng::GameObject& g = widget(name, &parent, active);
        g.transform().setLocalScale(glm::vec3(0.0f));
        return g;
    }

    // Medals start inactive, unlike the like and share buttons: a medal that was not earned must
    // stay off, and scale alone would not show that. The box starts at y 1000 and has to slide to
    // 0.
    void buildWin() {
        win = &panel<game::LevelWinTween>("Win", winPanel);
        eng::GameObject& box = widget("Panel", winPanel);
        box.getComponent<eng::RectTransform>()->anchoredPosition = {0, 1000};
        win->script_Panel = &box.addComponent<game::SlideUI>();
        win->script_home = &slider("Home", box, {-1100, 30});
        win->script_next = &slider("Next", box, {1100, 30});
        win->script_retry = &slider("Retry", box, {-1300, 30});
        win->mv_home = {-190, 30};
        win->mv_next = {190, 30};
        win->mv_retry = {0, 30};
        win->mg_fbLike = &popped("Like", box);
        win->mg_fbShare = &popped("Share", box);
        win->mg_bronze = &popped("Bronze", box, false);
        win->mg_silver = &popped("Silver", box, false);
        win->mg_gold = &popped("Gold", box, false);
        ui->mg_levelCompleteUI = winPanel;
        ui->mtext_cashEarned = &widget("Earned", &box).addComponent<eng::Text>();
    }
    // No starting position is set for the box, so it is the buttons and the badge that show
    // whether the motions ran. The badge is the last to finish, and the menu state waits for it.
    void buildLoss() {
        loss = &panel<game::LevelFailTween>("Loss", lossPanel);
        eng::GameObject& box = widget("Panel", lossPanel);
        loss->script_Panel = &box.addComponent<game::SlideUI>();
        loss->script_home = &slider("Home", box, {-1100, 30});
        loss->script_more = &slider("More", box, {-1300, 30});
        loss->script_retry = &slider("Retry", box, {1100, 30});
        loss->mg_fail = &popped("Badge", box);
        loss->mv_home = {-190, 30};
        loss->mv_more = {0, 30};
        loss->mv_retry = {190, 30};
        ui->mg_levelFailUI = lossPanel;
        ui->mtext_failReason = &widget("Reason", &box).addComponent<eng::Text>();
    }
    // Unlike the other two, the pause panel must also leave again. Its Out positions equal the
    // starting ones, for instance (0, 1000) for the box, so that after a resume the next pause
    // begins from the same layout as the first.
    void buildPause() {
        pause = &panel<game::PausePanelTween>("Pause", pausePanel);
        eng::GameObject& box = widget("Panel", pausePanel);
        box.getComponent<eng::RectTransform>()->anchoredPosition = {0, 1000};
        pause->script_Panel = &box.addComponent<game::SlideUI>();
        pause->script_home = &slider("Home", box, {-900, 125});
        pause->script_more = &slider("More", box, {900, 40});
        pause->mv_home = {0, 125};
        pause->mv_more = {0, 40};
        pause->mv_PanelOut = {0, 1000};
        pause->mv_homeOut = {-900, 125};
        pause->mv_moreOut = {900, 40};
        pause->mg_resume = &popped("Resume", box);
        pause->mg_retry = &popped("Retry", box);
        pause->mg_sound = &popped("Sound", box);
        ui->mg_pauseUI = pausePanel;
    }
    /// A timed level whose countdown stands at `remaining`, its display under `timer`.
    void timedLevel(float remaining) {
        eng::GameObject& level = e.scene().createObject("Level");
        auto& data = level.addComponent<game::LevelData>();
        // A timer mission is what gives the remaining time a meaning when a loss is explained: at
        // 0 or below the reason is the time, above it a crash.
        data.enum_missionType = game::e_MissionType::TimerBased;
        gm = &e.scene().createObject("GameManager").addComponent<game::GameManager>();
        gm->script_levelData = &data;
        // The text sits under the timer widget, which the win and loss panels are expected to
        // hide.
        gm->mtext_timer = &widget("Text", timer).addComponent<eng::Text>();
        gm->mf_remainingTime = remaining;
        e.frame(0.02);
    }

    // Reads x alone, which is enough here because the fixture sets the same scale on all three
    // axes.
    static float scaleOf(const eng::Ref<eng::GameObject>& g) { return g->transform().localScale().x; }
    static glm::vec2 posOf(const eng::Ref<game::SlideUI>& s) {
        return s->gameObject().getComponent<eng::RectTransform>()->anchoredPosition;
    }
    float backdrop(eng::GameObject* p) const { return p->getComponent<eng::Image>()->color.a; }

    UIHandler* ui = nullptr;
    game::GameManager* gm = nullptr;
    eng::GameObject *playArea = nullptr, *timer = nullptr;
    eng::GameObject *winPanel = nullptr, *lossPanel = nullptr, *pausePanel = nullptr;
    game::LevelWinTween* win = nullptr;
    game::LevelFailTween* loss = nullptr;
    game::PausePanelTween* pause = nullptr;
};

// The parameter is the number of stars. WithParamInterface adds just the parameter, because the
// fixture already is a gtest Test and TestWithParam would bring in a second one.
class WinShowTest : public ResultPanelsTest, public ::testing::WithParamInterface<int> {};

// The show starts 0.25 s after the panel comes on; from there: backdrop 0.12-0.47 s, like
// and share done at 1.55 s, medals from 1.65 s for 1 s each.
TEST_P(WinShowTest, HandsOverAtItsEndAndPopsAMedalPerStar) {
    const int stars = GetParam();
    {
        timedLevel(50.0f);
        ui->LevelCompleteUI(stars);
        EXPECT_TRUE(winPanel->activeSelf());
        EXPECT_FALSE(playArea->activeSelf());
        EXPECT_FALSE(timer->activeSelf()); // the frozen countdown goes with the controls
        // At 0.3 s the show is 0.05 s old, and the backdrop waits until 0.12 s into it, so the
        // alpha must still be 0.
        run(0.3f);
        EXPECT_FLOAT_EQ(backdrop(winPanel), 0.0f);
        EXPECT_TRUE(eng::Log::contains("Level won with " + std::to_string(stars) + " stars"));
        // At 0.8 s the show is 0.55 s old and the fade, over at 0.47 s, has reached its full 0.75.
        run(0.5f);
        EXPECT_FLOAT_EQ(backdrop(winPanel), 0.75f);
        EXPECT_FLOAT_EQ(winPanel->getComponent<eng::Image>()->color.r, 0.1f); // only the alpha changes
        run(0.9f);                                                            // 1.7 s
        // The state changes when like and share are done, at 0.25 + 1.55 = 1.8 s. The checks at
        // 1.7 s and 1.84 s close in on that moment from both sides.
        EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelSelection);
        run(0.14f); // 1.84 s
        EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelWin);
        EXPECT_FLOAT_EQ(scaleOf(win->mg_fbLike), 1.0f);
        EXPECT_EQ(posOf(win->script_Panel), glm::vec2(0, 0));
        run(1.6f); // every medal's pop is over by 3.2 s
        EXPECT_EQ(posOf(win->script_home), glm::vec2(-190, 30));
        EXPECT_EQ(posOf(win->script_next), glm::vec2(190, 30));
        EXPECT_EQ(posOf(win->script_retry), glm::vec2(0, 30));
        const eng::Ref<eng::GameObject>* medals[] = {&win->mg_bronze, &win->mg_silver, &win->mg_gold};
        for (int m = 0; m < 3; ++m) {
            // With two stars, bronze and silver (0 and 1) are on at full size, while gold (2)
            // stays off at scale 0.
            EXPECT_EQ((*medals[m])->activeSelf(), m < stars) << m;
            EXPECT_FLOAT_EQ(scaleOf(*medals[m]), m < stars ? 1.0f : 0.0f) << m;
        }
    }
}

// Zero stars is a case of its own: the state must be handed over even though no medal pops.
INSTANTIATE_TEST_SUITE_P(Stars, WinShowTest, ::testing::Values(0, 1, 2, 3));

TEST_F(ResultPanelsTest, TheMedalsPopInTurnAfterTheirOwnDelays) {
    ui->LevelCompleteUI(3);
    run(1.9f + 0.1f); // 0.25 + 1.5 + 0.15: the bronze has begun, the silver not yet
    EXPECT_GT(scaleOf(win->mg_bronze), 0.0f);
    EXPECT_FLOAT_EQ(scaleOf(win->mg_silver), 0.0f);
    EXPECT_FLOAT_EQ(scaleOf(win->mg_gold), 0.0f);
    run(0.1f);
    // At 2.1 s the silver has followed and the gold still waits, so the medals come one after
    // another and not together.
    EXPECT_GT(scaleOf(win->mg_silver), 0.0f);
    EXPECT_FLOAT_EQ(scaleOf(win->mg_gold), 0.0f);
}

struct LossCase {
    float remaining;
    const char* reason;
};
// The parameter pairs the time left with the reason the panel has to give for it.
class LossShowTest : public ResultPanelsTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossShowTest, NamesTheReasonHidesThePlayAndHandsOverAfterItsBadge) {
    const LossCase c = GetParam();
    {
        timedLevel(c.remaining);
        ui->LevelFailUI();
        EXPECT_TRUE(lossPanel->activeSelf());
        EXPECT_FALSE(playArea->activeSelf());
        EXPECT_FALSE(timer->activeSelf());
        // The reason is read before another frame runs, so it must be written by the call itself
        // and not by the show.
        EXPECT_EQ(ui->mtext_failReason->text, c.reason);
        // 0.25 s to the show, then 0.15 s wait, 0.85 s delayed call, 0.15 s delay, 1 s pop.
        run(2.36f);
        // The waits add up to 0.25 + 0.15 + 0.85 + 0.15 + 1 = 2.4 s. At 2.36 s the old state must
        // still stand, at 2.46 s the new one.
        EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelSelection);
        run(0.1f);
        EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelFail);
        EXPECT_FLOAT_EQ(scaleOf(loss->mg_fail), 1.0f);
        EXPECT_FLOAT_EQ(backdrop(lossPanel), 0.75f);
        EXPECT_EQ(posOf(loss->script_more), glm::vec2(0, 30));
    }
}

// A countdown that ran out is named; any other loss came from a crash (or giving up after one).
INSTANTIATE_TEST_SUITE_P(Reasons, LossShowTest,
                         ::testing::Values(LossCase{0.0f, "Time's up"}, LossCase{-0.01f, "Time's up"},
                                           LossCase{12.0f, "Crashed"}));

TEST_F(ResultPanelsTest, GivingUpAfterACrashEndsTheLevelLost) {
    timedLevel(30.0f);
    // Starting from Gameplay makes the change to LevelFail visible as the work of the button.
    game::StaticVariables::enum_GameState = game::e_GameState::Gameplay;
    // The handler belongs to the loss panel's motion component, yet it must end the game and bring
    // up the panel through the controller. With 30 s left the reason is the crash, not the time.
    loss->CloseButtonClicked();
    EXPECT_TRUE(eng::Log::contains("close button clicked"));
    EXPECT_EQ(SV::enum_GameState, game::e_GameState::LevelFail);
    EXPECT_TRUE(lossPanel->activeSelf());
    EXPECT_EQ(ui->mtext_failReason->text, "Crashed");
}

// Pause at 0: the menu state becomes Pause at 2.45 s. Resume at 0: the panel is off at
// 1 s, the play area back at 1.25 s, and the pop-out still ends in Gameplay at 2.45 s.
TEST_F(ResultPanelsTest, ThePauseStateFollowsTheMotionsInAndOut) {
    // Starting from Gameplay lets the test see that the state does not turn to Pause while the
    // panel is still moving in.
    SV::enum_MenuState = e_MenuState::Gameplay;
    ui->PauseUI();
    EXPECT_TRUE(pausePanel->activeSelf());
    run(0.4f);
    // The fade is linear, starts at 0.12 s and lasts 0.35 s: at 0.4 s it is 0.28 / 0.35 = 0.8
    // done, which gives an alpha of 0.6. No 0.25 s wait comes first, as it does for the win and
    // loss shows.
    EXPECT_NEAR(backdrop(pausePanel), 0.75f * (0.4f - 0.12f) / 0.35f, 0.03f);
    run(2.0f); // 2.4 s
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Gameplay);
    EXPECT_FLOAT_EQ(scaleOf(pause->mg_resume), 1.0f);
    // 2.5 s, just past the handover at 2.45 s.
    run(0.1f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Pause);
    EXPECT_FLOAT_EQ(scaleOf(pause->mg_sound), 1.0f);
    EXPECT_EQ(posOf(pause->script_home), glm::vec2(0, 125));

    ui->ResumeUI();
    // 0.98 s and then 1.02 s after the resume: the panel must be on at the first and off at the
    // second.
    run(0.98f);
    EXPECT_TRUE(pausePanel->activeSelf());
    run(0.04f);
    EXPECT_FALSE(pausePanel->activeSelf());
    EXPECT_FLOAT_EQ(backdrop(pausePanel), 0.0f);
    // 1.28 s after the resume, past the 1.25 s at which the play area returns.
    run(0.26f);
    EXPECT_TRUE(playArea->activeSelf());
    run(1.12f); // 2.4 s
    // The play area is already back, but the state stays Pause until the buttons have popped out.
    // That part has to go on although the panel was switched off at 1 s.
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Pause);
    run(0.1f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Gameplay);
    EXPECT_FLOAT_EQ(scaleOf(pause->mg_resume), 0.0f);
    EXPECT_FLOAT_EQ(scaleOf(pause->mg_sound), 0.0f);
    // The box must be back at its starting place, or the next pause would have nothing to slide
    // in.
    EXPECT_EQ(posOf(pause->script_Panel), glm::vec2(0, 1000));

    // The next pause finds the panel again and pops its buttons in from nothing.
    ui->PauseUI();
    run(1.2f);
    // The sound button's turn comes late in the show. A larger scale at 1.2 s would mean it had
    // kept its size from the first pause.
    EXPECT_LT(scaleOf(pause->mg_sound), 0.01f);
    run(1.4f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Pause);
    EXPECT_FLOAT_EQ(scaleOf(pause->mg_sound), 1.0f);
}

TEST_F(ResultPanelsTest, PanelsWithNothingSetUpStillHandOverTheirStateAndSayWhatIsMissing) {
    // Every reference of every panel left empty.
    for (auto* ref : {&win->script_Panel, &win->script_home, &win->script_next, &win->script_retry}) ref->reset();
    // Slides and game objects are cleared in separate loops because a braced list in a range-for
    // must hold a single type.
    for (auto* ref : {&win->mg_fbLike, &win->mg_fbShare, &win->mg_bronze, &win->mg_silver, &win->mg_gold}) ref->reset();
    for (auto* ref : {&loss->script_Panel, &loss->script_home, &loss->script_more, &loss->script_retry}) ref->reset();
    loss->mg_fail.reset();
    for (auto* ref : {&pause->script_Panel, &pause->script_home, &pause->script_more}) ref->reset();
    for (auto* ref : {&pause->mg_resume, &pause->mg_retry, &pause->mg_sound}) ref->reset();

    const std::size_t from = eng::Log::lineCount();
    ui->LevelCompleteUI(3);
    // Past the 1.8 s at which a fully set up win panel hands over, so empty references may not
    // delay the state.
    run(2.0f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelWin);
    EXPECT_TRUE(eng::Log::contains("Win panel: no slide set up", from));
    EXPECT_TRUE(eng::Log::contains("Win panel's gold medal: not set up", from));

    ui->LevelFailUI();
    // The loss panel has 2.5 s for a handover that comes at 2.4 s when everything is set up.
    run(2.5f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelFail);
    EXPECT_TRUE(eng::Log::contains("Loss panel's badge: not set up", from));

    ui->PauseUI();
    // With no buttons to pop, the pause hands over within 1.2 s, earlier than the 2.45 s of the
    // full show; the resume below is held to the same 1.2 s.
    run(1.2f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Pause);
    ui->ResumeUI();
    run(1.2f);
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::Gameplay);
}

TEST_F(ResultPanelsTest, AControllerWithoutPanelsOrMotionsLogsAndCarriesOn) {
    // Clears the controller's own reference; the panel object itself still exists in the scene but
    // is switched off.
    ui->mg_levelCompleteUI.reset();
    winPanel->setActive(false);
    const std::size_t from = eng::Log::lineCount();
    ui->LevelCompleteUI(2);
    // Past the 0.25 s after which the show would begin, so a start without its panel has had its
    // chance to fail.
    run(0.5f);
    EXPECT_TRUE(eng::Log::contains("No win panel in this scene", from));
    EXPECT_TRUE(eng::Log::contains("The win panel has no motions", from));
    // Without a show nothing hands the state over, so the earlier one stands.
    EXPECT_EQ(SV::enum_MenuState, e_MenuState::LevelSelection);
}

} // namespace
