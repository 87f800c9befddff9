/*
 * Runs a tutorial handler against a hand-built page of text, fingers, buttons and overlay, with a
 * game manager in the same scene. build() makes and wires the objects and runs the first frame;
 * the tests then call TutorialStart() as an OK press would, advance time with run(), and read back
 * active flags, texts, log lines and the global game state. The saved preference picks the path:
 * left unset it gives the walkthrough, and set to 1 before build() it gives the plain timed start.
 */
#include "LevelFixture.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/TutorialHandler.hpp"

namespace {

using game::e_GameState;
using game::TutorialHandler;
using SV = game::StaticVariables;

class TutorialTest : public leveltest::LevelFixture {
protected:
    /// The tutorial page with its pieces, all hidden, and the level lifecycle; the
    /// handler starts on the next frame.
    void build() {
        e.scene().createObject("GameManager").addComponent<game::GameManager>();
        eng::GameObject& h = e.scene().createObject("Tutorial");
        // Stays inactive while its fields are wired, so the handler cannot start with empty
        // references; it is switched on again just before the first frame.
        h.setActive(false);
        tut = &h.addComponent<TutorialHandler>();
        panel = &hidden("TutorialPanel");
        tut->tutorialPannel = panel;
        // hidden() makes everything inactive. The panel is switched back on, while page and
        // overlay stay off so that a test can tell the handler showed them.
        panel->setActive(true);
        page = &hidden("Page", panel);
        tut->mg_tutorialPage = page;
        text = &e.scene().createObject("Instructions", &page->transform()).addComponent<eng::Text>();
        text->text = "Welcome";
        tut->mtext_instructions = text;
        // Active in itself but below the hidden page. The tests read activeSelf(), which ignores
        // the parents.
        ok = &e.scene().createObject("OK", &page->transform());
        tut->mg_btnOk = ok;
        overlay = &hidden("Overlay", panel);
        tut->mg_tutorialAlpha = overlay;
        eng::Ref<eng::Image>* slots[] = {&tut->mImg_finger1, &tut->mImg_finger2, &tut->mImg_finger3,
                                         &tut->mImg_finger4};
        for (int i = 0; i < 4; ++i) {
            eng::GameObject& f = hidden("Finger" + std::to_string(i + 1), panel);
            *slots[i] = &f.addComponent<eng::Image>();
            fingers[i] = &f;
        }
        fingers[2]->setActive(true); // the third finger may start visible; only hidden by code
        tut->mg_btnP = &e.scene().createObject("BtnP");
        tut->mg_btnControl = &e.scene().createObject("BtnControl");
        h.setActive(true);
        e.frame(0.02);
    }
    eng::GameObject& hidden(const std::string& name, eng::GameObject* parent = nullptr) {
        eng::GameObject& g = e.scene().createObject(name, parent ? &parent->transform() : nullptr);
        g.setActive(false);
        return g;
    }

    TutorialHandler* tut = nullptr;
    eng::GameObject *panel = nullptr, *page = nullptr, *ok = nullptr, *overlay = nullptr;
    eng::GameObject* fingers[4] = {};
    eng::Text* text = nullptr;
};

TEST_F(TutorialTest, AFreshInstallWalksThroughSixStepsAndStartsTheLevelASecondAfter) {
    build();
    EXPECT_EQ(SV::enum_GameState, e_GameState::Tutorial);
    EXPECT_TRUE(page->activeSelf());
    EXPECT_TRUE(fingers[0]->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(text->text, "Welcome");
    EXPECT_TRUE(eng::Log::contains("case:1"));

    // Each row is the state after one more TutorialStart(). build() already shows the first step,
    // so the rows are steps two to six. The last row repeats the text before it because the
    // closing text has not arrived after 0.1 s.
    struct Step {
        const char* text;
        int fingerShown; ///< 1-based, 0 = none
        bool okShown;
        bool thirdStillShown;
    } steps[] = {
        {"Tap and Hold the Accelerator to move ahead", 2, true, true},
        {"Tap and Hold the Brake to Deccelerate Or Reverse", 2, true, true},
        {"Tap this button to change controls to steering or button depending on the icon shown.", 0, true, true},
        {"Swipe the center of the screen to rotate camera for a better viewing angle.", 4, true, false},
        {"Swipe the center of the screen to rotate camera for a better viewing angle.", 0, false, false},
    };
    for (const Step& s : steps) {
        tut->TutorialStart();
        run(0.1f);
        EXPECT_EQ(text->text, s.text);
        // No row names finger 3 in fingerShown; it is expected on only through thirdStillShown,
        // from build() until the fourth row.
        for (int f = 1; f <= 4; ++f)
            EXPECT_EQ(fingers[f - 1]->activeSelf(), f == s.fingerShown || (f == 3 && s.thirdStillShown))
                << s.text << " " << f;
        EXPECT_EQ(ok->activeSelf(), s.okShown) << s.text;
        EXPECT_EQ(SV::enum_GameState, e_GameState::Tutorial);
    }
    EXPECT_FLOAT_EQ(tut->mg_btnP->transform().localScale().x, 4.0f);
    run(0.2f); // the closing text comes with the OK button
    EXPECT_TRUE(ok->activeSelf());
    EXPECT_EQ(text->text, "Congratulations . Tutorial Completed.");
    // The closing text alone does not save completion; the preference turns 1 with the next
    // TutorialStart().
    EXPECT_EQ(eng::prefs().getInt(SV::sv_ipreftutorial), 0);

    tut->TutorialStart();
    EXPECT_TRUE(eng::Log::contains("endddd"));
    EXPECT_FALSE(page->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(eng::prefs().getInt(SV::sv_ipreftutorial), 1);
    // 0.9 s and then 1.1 s after the last press bracket the one-second delay.
    run(0.9f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::Tutorial);
    run(0.2f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::Gameplay);
}

TEST_F(TutorialTest, AfterTheTutorialEveryLevelStartsThreeSecondsAfterTheScene) {
    // Has to be stored before build(), whose first frame already chooses between walkthrough and
    // timed start.
    eng::prefs().setInt(SV::sv_ipreftutorial, 1);
    build();
    EXPECT_FALSE(page->activeSelf());
    EXPECT_EQ(SV::enum_GameState, e_GameState::None);
    // With the 0.02 s frame of build() this makes 2.92 s, still short of three; the next 0.2 s
    // brings it to 3.12 s.
    run(2.9f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::None);
    run(0.2f);
    EXPECT_EQ(SV::enum_GameState, e_GameState::Gameplay);
    tut->TutorialStart(); // a stray OK press only hides the page
    EXPECT_FALSE(page->activeSelf());
}

} // namespace
