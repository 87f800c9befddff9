// Keys and pad buttons, fed in as SDL events, send the dispatcher the same commands as the
// buttons a player would tap.
#include "game/level/LevelFixture.hpp"

#include "engine/input/SdlInput.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/KeyCommands.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/ui/ResumeCountdown.hpp"
#include "game/ui/UIHandler.hpp"

#include <SDL2/SDL.h>

namespace {

using SV = game::StaticVariables;

// Only the type and the scancode are filled in. No key symbol is set, so these tests rely on the
// input being matched by scancode.
SDL_Event keyEvent(Uint32 type, SDL_Scancode sc) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.scancode = sc;
    return ev;
}

SDL_Event padEvent(Uint32 type, SDL_GameControllerButton b) {
    SDL_Event ev{};
    ev.type = type;
    ev.cbutton.button = static_cast<Uint8>(b);
    return ev;
}

// Adds a pause panel, a play area and the command dispatcher to the level fixture. Events go from
// SdlInput into the engine's input, and the next frame lets KeyCommands act on them, so a test
// sees an effect only after a frame has run.
class KeyCommandsTest : public leveltest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        eng::GameObject& ui = e.scene().createObject("UI");
        // Kept inactive until both panels are assigned, so the handler isn't enabled with null
        // fields.
        ui.setActive(false);
        handler = &ui.addComponent<game::UIHandler>();
        playArea = &e.scene().createObject("PlayArea");
        pauseUI = &e.scene().createObject("PauseMenu");
        pauseUI->setActive(false);
        handler->mg_playArea = playArea;
        handler->mg_pauseUI = pauseUI;
        ui.setActive(true);
        // Must exist before the button calls below, because button() looks its target up by this
        // object name.
        eng::GameObject& d = e.scene().createObject("UIInputHandler");
        d.addComponent<game::UIInputHandler>();
        keys = &d.addComponent<game::KeyCommands>();
        pauseButton = &button("PauseButton", "Pause");
        resumeButton = &button("Resume", "Resume");
        SV::enum_GameState = game::e_GameState::Gameplay;
        SV::enum_MenuState = game::e_MenuState::Gameplay;
        e.frame(1.0 / 60);
    }

    // Wires the button with a stored call, by component and method name with a string argument.
    // The tests never click it; they only compare its command with the one KeyCommands would send.
    eng::Button& button(const char* name, const char* command) {
        auto& b = e.scene().createObject(name).addComponent<eng::Button>();
        eng::PersistentCall call;
        call.target = e.scene().find("UIInputHandler");
        call.component = "UIInputHandler";
        call.method = "InputRecieved";
        call.argument = std::string(command);
        b.onClick.calls.push_back(call);
        return b;
    }

    /// A press and release fed through SDL, a frame each.
    void press(SDL_Event down, SDL_Event up) {
        sdl.handle(down, e.input());
        e.frame(1.0 / 60);
        sdl.handle(up, e.input());
        e.frame(1.0 / 60);
    }

    // Needs both halves, so it turns false as soon as the panel is hidden or the play area is
    // back.
    bool paused() const { return pauseUI->activeSelf() && !playArea->activeSelf(); }

    eng::SdlInput sdl;
    game::UIHandler* handler = nullptr;
    game::KeyCommands* keys = nullptr;
    eng::GameObject* playArea = nullptr;
    eng::GameObject* pauseUI = nullptr;
    eng::Button* pauseButton = nullptr;
    eng::Button* resumeButton = nullptr;
};

// The command for Escape depends on the state: it must match the Pause button before the first
// press and the Resume button after it. The second row continues in the same scene, so the first
// must end unpaused.
TEST_F(KeyCommandsTest, EscapeAndStartPauseAndResumeAsThePauseAndResumeButtonsDo) {
    struct Case {
        const char* what;
        SDL_Event down, up;
    } cases[] = {
        {"Escape", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE)},
        {"the pad's Start", padEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START),
         padEvent(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(paused());
        ASSERT_TRUE(pauseButton->onClick.sendsString(*keys->CommandFor(eng::Key::Escape)));
        press(c.down, c.up);
        EXPECT_TRUE(paused());
        ASSERT_TRUE(resumeButton->onClick.sendsString(*keys->CommandFor(eng::Key::Escape)));
        // Without this, the "ui resume" line of the first row would satisfy the check in the
        // second.
        eng::Log::clearCapture();
        press(c.down, c.up);
        EXPECT_TRUE(eng::Log::contains("ui resume"));
        run(1.5f); // the panel leaves and the play area is back
        EXPECT_FALSE(paused());
    }
}

// Losing focus pauses the level and holds the clock. Escape then starts a count from 3 instead of
// resuming at once, and the clock is released only when the count ends.
TEST_F(KeyCommandsTest, ASuspendedLevelTakesEscapeAsResumeAndCountsFirst) {
    eng::GameObject& g = e.scene().createObject("ResumeCount");
    auto& count = g.addComponent<game::ResumeCountdown>();
    e.frame(1.0 / 60);
    e.setFocused(false);
    e.frame(1.0 / 60);
    ASSERT_TRUE(count.suspended());
    EXPECT_TRUE(paused());
    EXPECT_TRUE(e.clockHeld());
    e.setFocused(true);
    press(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(count.counting());
    EXPECT_EQ(count.shownNumber(), 3);
    // One second at 60 frames per second; with the two frames run by press that makes 62, just
    // past the change from 3 to 2.
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(count.shownNumber(), 2);
    EXPECT_TRUE(e.clockHeld()) << "the clock stays held through the count";
    // Brings the total to 183 frames, about 3.05 seconds, so the three-second count is over even
    // with rounding in the frame times.
    for (int i = 0; i < 121; ++i) e.frame(1.0 / 60);
    EXPECT_FALSE(count.suspended());
    EXPECT_FALSE(e.clockHeld());
    EXPECT_TRUE(playArea->activeSelf());
    EXPECT_EQ(SV::enum_MenuState, game::e_MenuState::Gameplay);
}

} // namespace
