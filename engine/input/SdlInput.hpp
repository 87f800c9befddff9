#pragma once

#include "engine/input/Input.hpp"

#include <glm/vec2.hpp>

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

namespace eng {

/// Turns SDL events into the engine's input: keys by physical position, the mouse as one
/// finger (SDL sends its presses as touches; the mouse events themselves are dropped so
/// nothing arrives twice), real touches with small stable finger ids, and window
/// positions mapped onto the (letterboxed) framebuffer's pixels.
class SdlInput {
public:
    enum class Result { None, Quit, ToggleFullscreen };

    /// Asks SDL to deliver mouse presses as touches; call before the video subsystem starts.
    static void configureHints();
    /// The window's size in points and the framebuffer it shows (letterboxed, centred).
    void setMapping(glm::vec2 windowSize, glm::vec2 framebufferSize);
    /// A window position (points) -> framebuffer pixels.
    glm::vec2 toFramebuffer(glm::vec2 windowPoint) const;

    Result handle(const SDL_Event& e, Input& input);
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
    std::vector<Key> held_;
    glm::vec2 window_{1280.0f, 720.0f};
    glm::vec2 framebuffer_{1280.0f, 720.0f};
};

} // namespace eng
