#include "engine/input/SdlInput.hpp"

#include <SDL2/SDL.h>

#include <glm/common.hpp>

#include <algorithm>

namespace eng {

void SdlInput::configureHints() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void SdlInput::setMapping(glm::vec2 windowSize, glm::vec2 framebufferSize) {
    window_ = glm::max(windowSize, glm::vec2(1.0f));
    framebuffer_ = glm::max(framebufferSize, glm::vec2(1.0f));
}

glm::vec2 SdlInput::toFramebuffer(glm::vec2 p) const {
    float scale = std::min(window_.x / framebuffer_.x, window_.y / framebuffer_.y);
    glm::vec2 shown = framebuffer_ * scale;
    glm::vec2 offset = (window_ - shown) * 0.5f;
    return (p - offset) / scale;
}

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
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll(input);
        return Result::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return Result::None;
        Key k = keyFromScancode(e.key.keysym.scancode);
        if (k == Key::Unknown) return Result::None;
        bool down = e.type == SDL_KEYDOWN;
        input.queueKey(k, down);
        if (down) held_.push_back(k);
        else held_.erase(std::remove(held_.begin(), held_.end(), k), held_.end());
        return (down && k == Key::F11) ? Result::ToggleFullscreen : Result::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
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

void SdlInput::releaseAll(Input& input) {
    for (Key k : held_) input.queueKey(k, false);
    held_.clear();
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
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        char name[2] = {static_cast<char>('A' + (sc - SDL_SCANCODE_A)), 0};
        return keyFromName(name);
    }
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        char name[2] = {static_cast<char>('1' + (sc - SDL_SCANCODE_1)), 0};
        return keyFromName(name);
    }
    if (sc == SDL_SCANCODE_0) return keyFromName("0");
    return Key::Unknown;
}

} // namespace eng
