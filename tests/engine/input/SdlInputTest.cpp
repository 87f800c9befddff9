// SDL events become engine input without any window: built by hand and fed in.
#include "engine/input/SdlInput.hpp"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Builds a finger event. SDL gives x and y as fractions of the window from 0 to 1, not as pixels,
// so the handler needs the window size from setMapping to place them.
SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(SdlInput, FingersMapOntoLetterboxedFramebufferWithSmallIds) {
    eng::SdlInput sdl;
    eng::Input in;
    // A 1280x720 picture in a 1000x1000 window: scaled to 1000x562.5, bars above and below.
    sdl.setMapping({1000, 1000}, {1280, 720});
    glm::vec2 p = sdl.toFramebuffer({500, 500});
    EXPECT_NEAR(p.x, 640.0f, 1e-3f);
    EXPECT_NEAR(p.y, 360.0f, 1e-3f);
    // The scale is 1000 / 1280 = 0.78125, which leaves (1000 - 562.5) / 2 = 218.75 window units of
    // bar above, so the picture's top edge lies at y = 218.75.
    EXPECT_NEAR(sdl.toFramebuffer({0, 218.75f}).y, 0.0f, 1e-3f);

    sdl.handle(finger(SDL_FINGERDOWN, 7, 123456, 0.5f, 0.5f), in); // first finger -> id 0
    sdl.handle(finger(SDL_FINGERDOWN, 7, 999, 0.25f, 0.5f), in);   // second -> id 1
    in.beginFrame(1.0f / 60);
    ASSERT_EQ(in.touchCount(), 2);
    ASSERT_NE(in.touch(0), nullptr);
    ASSERT_NE(in.touch(1), nullptr);
    EXPECT_NEAR(in.touch(0)->position.x, 640.0f, 1e-2f);
    // 0.25 of the window is x = 250, and 250 / 0.78125 = 320.
    EXPECT_NEAR(in.touch(1)->position.x, 320.0f, 1e-2f);

    sdl.handle(finger(SDL_FINGERUP, 7, 123456, 0.5f, 0.5f), in);
    // The first frame reports the lift as Ended and the second drops the touch, so the touch found
    // at id 0 below can only be the new finger.
    in.beginFrame(1.0f / 60);
    in.beginFrame(1.0f / 60);
    sdl.handle(finger(SDL_FINGERDOWN, 7, 42, 0.5f, 0.5f), in); // reuses the freed id 0
    in.beginFrame(1.0f / 60);
    EXPECT_NE(in.touch(0), nullptr);
    // A lift of a finger never seen going down is ignored.
    EXPECT_EQ(sdl.handle(finger(SDL_FINGERUP, 7, 5555, 0.5f, 0.5f), in), eng::SdlInput::Result::None);
}

// A click counted both from its mouse event and from the touch SDL makes of it would show up as
// two touches, so handle leaves the mouse event alone.
TEST(SdlInput, MouseEventsAreDroppedSinceSdlSendsThemAsTouches) {
    eng::SdlInput sdl;
    eng::Input in;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 10;
    e.button.y = 10;
    sdl.handle(e, in);
    in.beginFrame(1.0f / 60);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(SdlInput, KeysFullscreenCloseAndFocusLoss) {
    eng::SdlInput sdl;
    eng::Input in;
    struct Case {
        SDL_Scancode sc;
        eng::Key key;
    };
    for (Case c : {Case{SDL_SCANCODE_W, eng::Key::W}, Case{SDL_SCANCODE_UP, eng::Key::Up},
                   Case{SDL_SCANCODE_SPACE, eng::Key::Space}, Case{SDL_SCANCODE_P, eng::Key::P},
                   Case{SDL_SCANCODE_3, eng::Key::Num3}, Case{SDL_SCANCODE_ESCAPE, eng::Key::Escape}})
        EXPECT_EQ(eng::SdlInput::keyFromScancode(c.sc), c.key);
    // A scancode with no engine key gives Unknown.
    EXPECT_EQ(eng::SdlInput::keyFromScancode(SDL_SCANCODE_F5), eng::Key::Unknown);

    sdl.handle(key(SDL_KEYDOWN, SDL_SCANCODE_W), in);
    sdl.handle(key(SDL_KEYDOWN, SDL_SCANCODE_W, true), in); // auto-repeat adds nothing
    in.beginFrame(1.0f / 60);
    EXPECT_TRUE(in.getKeyDown(eng::Key::W));
    // The toggle is returned for the caller to carry out, since handle is given no window.
    EXPECT_EQ(sdl.handle(key(SDL_KEYDOWN, SDL_SCANCODE_F11), in), eng::SdlInput::Result::ToggleFullscreen);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // W is still down from the press above and no key-up is sent, so the release can come only
    // from the focus loss.
    sdl.handle(focus, in);
    in.beginFrame(1.0f / 60);
    EXPECT_FALSE(in.getKey(eng::Key::W)); // nothing stays held down

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(sdl.handle(close, in), eng::SdlInput::Result::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(sdl.handle(quit, in), eng::SdlInput::Result::Quit);
}

} // namespace

namespace {

SDL_Event pad(Uint32 type, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

// Sticks report from -32768 to 32767 and triggers from 0 to 32767, so v = 32767 is full deflection
// in both.
SDL_Event axis(SDL_GameControllerAxis a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = v;
    return e;
}

TEST(SdlInput, PadButtonsWorkAsTheirKeysAndTheSticksAsTheAxes) {
    eng::SdlInput sdl;
    eng::Input in;
    const std::pair<SDL_GameControllerButton, eng::Key> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, eng::Key::Space},      {SDL_CONTROLLER_BUTTON_B, eng::Key::Backspace},
        {SDL_CONTROLLER_BUTTON_X, eng::Key::C},          {SDL_CONTROLLER_BUTTON_Y, eng::Key::P},
        {SDL_CONTROLLER_BUTTON_START, eng::Key::Escape}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, eng::Key::Left},
    };
    // Down and up go into separate frames so that both edges can be seen, and each button is
    // released before the next is tried.
    for (auto [button, k] : buttons) {
        sdl.handle(pad(SDL_CONTROLLERBUTTONDOWN, button), in);
        in.beginFrame(1.0f / 60);
        EXPECT_TRUE(in.getKeyDown(k)) << eng::keyName(k);
        EXPECT_EQ(in.lastDevice(), eng::InputDevice::Gamepad);
        sdl.handle(pad(SDL_CONTROLLERBUTTONUP, button), in);
        in.beginFrame(1.0f / 60);
        EXPECT_TRUE(in.getKeyUp(k)) << eng::keyName(k);
    }
    // A key held on the keyboard stays held when the pad lets go of the same key.
    sdl.handle(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), in);
    // Space now has two holders, keyboard and pad. The pad's press and release must cancel out
    // without ending the keyboard's hold.
    sdl.handle(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), in);
    sdl.handle(pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), in);
    in.beginFrame(1.0f / 60);
    EXPECT_TRUE(in.getKey(eng::Key::Space));

    sdl.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, -32767), in);
    sdl.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), in);
    // A single frame of 1/60 s is enough for the full -1 and 1: stick and trigger values bypass
    // the easing that keys go through, which would reach just 0.05 in that time.
    in.beginFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f);
    // 3000 / 32767 is about 0.09 of full travel, which must read as exactly centred or a resting
    // stick would drift.
    sdl.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 3000), in); // inside the dead zone
    // The right trigger drives Vertical up and the left one drives it down, so the right one goes
    // back to 0 before the left is tested.
    sdl.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), in);
    sdl.handle(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), in);
    in.beginFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), -1.0f);
}

// Minimising and restoring give the same results as losing and regaining focus, so a caller has
// two outcomes to deal with instead of four.
TEST(SdlInput, FocusLossAndMinimisingAreReportedAndLetGoOfKeys) {
    eng::SdlInput sdl;
    eng::Input in;
    sdl.handle(key(SDL_KEYDOWN, SDL_SCANCODE_UP), in);
    in.beginFrame(1.0f / 60);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    const std::pair<Uint8, eng::SdlInput::Result> events[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, eng::SdlInput::Result::FocusLost},
        {SDL_WINDOWEVENT_FOCUS_GAINED, eng::SdlInput::Result::FocusGained},
        {SDL_WINDOWEVENT_MINIMIZED, eng::SdlInput::Result::FocusLost},
        {SDL_WINDOWEVENT_RESTORED, eng::SdlInput::Result::FocusGained},
    };
    for (auto [ev, result] : events) {
        w.window.event = ev;
        EXPECT_EQ(sdl.handle(w, in), result);
    }
    // Up is still released although the last event was a FocusGained: regaining focus does not
    // bring a held key back.
    in.beginFrame(1.0f / 60);
    EXPECT_FALSE(in.getKey(eng::Key::Up));
}

} // namespace
