/*
 * Translates SDL events into calls on Input's queue and tells the caller about quitting, focus and
 * fullscreen. handle() is the entry point; it maps scancodes and pad buttons to Key values, and
 * finger positions to framebuffer pixels. Alongside, it keeps its own lists of held keys, pad
 * buttons and fingers, so that a lost focus or an unplugged pad can be answered with matching
 * releases. setMapping() has to follow the window's size, because the finger positions are
 * computed from it. Rumble requests flow back from Input to the open pads through applyRumble().
 */
#include "engine/input/SdlInput.hpp"

#include <SDL2/SDL.h>

#include <glm/common.hpp>

#include "engine/support/Log.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// handle() reads finger events only, so the first hint is what makes the mouse work at all. The
// second stops a real touch from also being reported as a mouse.
void SdlInput::configureHints() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

// At least 1 on each side, so a window of zero size cannot lead to a division by zero in
// toFramebuffer().
void SdlInput::setMapping(glm::vec2 windowSize, glm::vec2 framebufferSize) {
    window_ = glm::max(windowSize, glm::vec2(1.0f));
    framebuffer_ = glm::max(framebufferSize, glm::vec2(1.0f));
}

// Undoes the letterbox. A 1600x720 window showing 1280x720 has scale 1 and an offset of (160, 0),
// so window point (800, 360) becomes (640, 360). Points on the bars are not clamped: x = 0 becomes
// -160.
glm::vec2 SdlInput::toFramebuffer(glm::vec2 p) const {
    float scale = std::min(window_.x / framebuffer_.x, window_.y / framebuffer_.y);
    glm::vec2 shown = framebuffer_ * scale;
    glm::vec2 offset = (window_ - shown) * 0.5f;
    return (p - offset) / scale;
}

// SDL's ids can be large, so each finger gets the lowest id not in use: with 0 and 1 down, lifting
// 0 lets the next finger take 0 again. Returns -1 for an unknown finger when allocate is false.
int SdlInput::fingerFor(std::int64_t touch, std::int64_t finger, bool allocate) {
    for (const Finger& f : fingers_)
        if (f.touch == touch && f.finger == finger) return f.id;
    if (!allocate) return -1;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({touch, finger, id, {0.0f, 0.0f}});
    return id;
}

SdlInput::Result SdlInput::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_QUIT: return Result::Quit;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Result::Quit;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            releaseAll(input); // nothing stays stuck down while the player is away
            return Result::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: return Result::FocusGained;
        default: return Result::None;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Repeats are dropped so that one long press enters held_ once and queues one event.
        if (e.key.repeat) return Result::None;
        Key k = keyFromScancode(e.key.keysym.scancode);
        if (k == Key::Unknown) return Result::None;
        bool down = e.type == SDL_KEYDOWN;
        input.queueKey(k, down);
        if (down) held_.push_back(k);
        else held_.erase(std::remove(held_.begin(), held_.end(), k), held_.end());
        // F11 still reaches Input as a key; only its press asks for the toggle, or the release
        // would switch back.
        return (down && k == Key::F11) ? Result::ToggleFullscreen : Result::None;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // Hot-plugged: open it (its instance id comes with its events from now on).
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            // For an added pad, cdevice.which is a device index, but later events name the
            // instance id, so that is what gets stored.
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (std::none_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.instance == id; })) {
                pads_.push_back({id, c});
                logInfo("gamepad connected: {}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            } else {
                // The pad was already open. SDL counts opens, so this extra one is closed to keep
                // the single close on removal in balance.
                SDL_GameControllerClose(c);
            }
        }
        return Result::None;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            if (it->instance != e.cdevice.which) continue;
            SDL_GameControllerClose(it->controller);
            pads_.erase(it);
            logInfo("gamepad disconnected");
            // erase() has invalidated the iterator, so the loop must end here.
            break;
        }
        // What it held is let go, and its stick rests.
        for (Key k : padHeld_) input.queuePadKey(k, false);
        padHeld_.clear();
        // padAxis() sends all three values each time; without this reset the next axis event would
        // bring the old ones back.
        steer_ = gas_ = brake_ = 0.0f;
        input.queuePadAxes(0.0f, 0.0f, 0.0f);
        return Result::None;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const Key k = keyFromPadButton(e.cbutton.button);
        if (k == Key::Unknown) return Result::None;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        input.queuePadKey(k, down);
        if (down) padHeld_.push_back(k);
        else padHeld_.erase(std::remove(padHeld_.begin(), padHeld_.end(), k), padHeld_.end());
        return Result::None;
    }
    case SDL_CONTROLLERAXISMOTION: padAxis(e.caxis, input); return Result::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as 0..1 fractions of the window, so they are scaled to points
        // before the letterbox is removed.
        glm::vec2 p = toFramebuffer({e.tfinger.x * window_.x, e.tfinger.y * window_.y});
        const auto touch = static_cast<std::int64_t>(e.tfinger.touchId);
        const auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            int id = fingerFor(touch, finger, true);
            input.queueTouchDown(id, p);
        } else {
            int id = fingerFor(touch, finger, false);
            if (id < 0) return Result::None; // a finger that went down before we looked
            if (e.type == SDL_FINGERMOTION) {
                input.queueTouchMove(id, p);
            } else {
                input.queueTouchUp(id, p);
                // Frees the id for the next finger, after the lift has been queued under it.
                fingers_.erase(
                    std::remove_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }),
                    fingers_.end());
            }
        }
        return Result::None;
    }
    default:
        // Mouse button and motion events are the duplicates of the touches SDL makes
        // from them; they are left alone.
        return Result::None;
    }
}

SdlInput::~SdlInput() { closePads(); }

// Emptying the list makes a second call harmless, so the destructor may follow an explicit close.
void SdlInput::closePads() {
    for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
    pads_.clear();
}

// The stick steers past a dead zone and the triggers are the pedals; each value is
// rescaled so it still reaches the full range.
void SdlInput::padAxis(const SDL_ControllerAxisEvent& e, Input& input) {
    constexpr float kStickDeadZone = 0.15f, kTriggerDeadZone = 0.05f;
    // SDL's range is -32768..32767, so the lowest value would land just below -1 without the
    // clamp.
    const float v = std::clamp(static_cast<float>(e.value) / 32767.0f, -1.0f, 1.0f);
    // With the stick's zone of 0.15, an input of 0.575 gives 0.425 / 0.85 = 0.5, and 1 still gives
    // 1. Starting from 0 at the zone's edge avoids a jump there.
    auto past = [](float x, float zone) {
        const float a = std::abs(x);
        return a <= zone ? 0.0f : std::copysign((a - zone) / (1.0f - zone), x);
    };
    // An event carries one axis, so the fields remember the other two for the combined report.
    switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: steer_ = past(v, kStickDeadZone); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: gas_ = past(std::max(v, 0.0f), kTriggerDeadZone); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: brake_ = past(std::max(v, 0.0f), kTriggerDeadZone); break;
    default: return;
    }
    input.queuePadAxes(steer_, gas_, brake_);
}

// Taking the request clears it even when no pad is connected. Both motors get the same level:
// strength 0.5 becomes 32768 and 0.25 seconds becomes 250 ms.
void SdlInput::applyRumble(Input& input) {
    float strength = 0.0f, seconds = 0.0f;
    if (!input.takeRumble(strength, seconds)) return;
    const auto level = static_cast<Uint16>(std::lround(strength * 65535.0f));
    const auto ms = static_cast<Uint32>(std::lround(seconds * 1000.0f));
    // A pad without motors answers -1; that is fine.
    for (const Pad& p : pads_) SDL_GameControllerRumble(p.controller, level, level, ms);
}

// The D-pad's arrows count in the key axes, so they are eased like keyboard arrows, unlike the
// stick.
Key SdlInput::keyFromPadButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::Space;
    case SDL_CONTROLLER_BUTTON_B: return Key::Backspace;
    case SDL_CONTROLLER_BUTTON_X: return Key::C;
    case SDL_CONTROLLER_BUTTON_Y: return Key::P;
    case SDL_CONTROLLER_BUTTON_START: return Key::Escape;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    default: return Key::Unknown;
    }
}

// Fingers end as cancelled rather than lifted, at the last pointer position Input applied. With
// the lists cleared, later motion or lift events of those fingers find no id and are ignored.
void SdlInput::releaseAll(Input& input) {
    for (Key k : held_) input.queueKey(k, false);
    held_.clear();
    for (Key k : padHeld_) input.queuePadKey(k, false);
    padHeld_.clear();
    for (const Finger& f : fingers_) input.queueTouchUp(f.id, input.pointerPosition(), true);
    fingers_.clear();
}

Key SdlInput::keyFromScancode(int sc) {
    switch (sc) {
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    default: break;
    }
    // SDL numbers the letters in a row, so A + 3 becomes "D" and then Key::D by way of the name
    // table.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        char name[2] = {static_cast<char>('A' + (sc - SDL_SCANCODE_A)), 0};
        return keyFromName(name);
    }
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        char name[2] = {static_cast<char>('1' + (sc - SDL_SCANCODE_1)), 0};
        return keyFromName(name);
    }
    // SDL places 0 after 9, outside the 1..9 run above.
    if (sc == SDL_SCANCODE_0) return keyFromName("0");
    return Key::Unknown;
}

} // namespace eng
