#pragma once

#include "engine/input/Input.hpp"

#include <glm/vec2.hpp>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <cstdint>
#include <vector>

namespace eng {

/// Turns SDL events into the engine's input: keys by physical position, the mouse as one
/// finger (SDL sends its presses as touches; the mouse events themselves are dropped so
/// nothing arrives twice), real touches with small stable finger ids, and window
/// positions mapped onto the (letterboxed) framebuffer's pixels.
class SdlInput {
public:
    /// What the caller does about an event beyond the input: focus changes go to the
    /// engine (Engine::setFocused), the rest to the window.
    enum class Result { None, Quit, ToggleFullscreen, FocusLost, FocusGained };

    /// Asks SDL to deliver mouse presses as touches; call before the video subsystem starts.
    static void configureHints();
    /// The window's size in points and the framebuffer it shows (letterboxed, centred).
    void setMapping(glm::vec2 windowSize, glm::vec2 framebufferSize);
    /// A window position (points) -> framebuffer pixels.
    glm::vec2 toFramebuffer(glm::vec2 windowPoint) const;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    Result handle(const SDL_Event& e, Input& input);
    /// Passes a pending rumble request (Input::rumble) to the pads that can rumble.
    void applyRumble(Input& input);
    /// Pads plugged in (opened as they arrive, closed as they leave).
    std::size_t padCount() const { return pads_.size(); }
    /// Closes every pad (before the controller subsystem stops).
    void closePads();
    /// A game-controller button as the key it works as (A: Space, B: Backspace, X: C,
    /// Y: P, Start: Escape, the D-pad: the arrows); Key::Unknown for the others.
    static Key keyFromPadButton(int button);
    /// Lifts every key and finger (focus lost: nothing stays stuck down).
    void releaseAll(Input& input);

    static Key keyFromScancode(int scancode);

private:
    int fingerFor(std::int64_t touch, std::int64_t finger, bool allocate);
    struct Finger {
        std::int64_t touch;
        std::int64_t finger;
        int id;
        glm::vec2 last;
    };
    std::vector<Finger> fingers_;
    void padAxis(const SDL_ControllerAxisEvent& e, Input& input);

    std::vector<Key> held_;
    std::vector<Key> padHeld_;
    struct Pad {
        std::int32_t instance;
        SDL_GameController* controller;
    };
    std::vector<Pad> pads_;
    float steer_ = 0.0f, gas_ = 0.0f, brake_ = 0.0f;
    glm::vec2 window_{1280.0f, 720.0f};
    glm::vec2 framebuffer_{1280.0f, 720.0f};
};

} // namespace eng
