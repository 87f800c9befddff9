#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class Key {
    Unknown,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    P,
    X,
    R,
    Q,
    E,
    F,
    G,
    H,
    M,
    N,
    C,
    V,
    B,
    Z,
    L,
    K,
    J,
    I,
    O,
    T,
    Y,
    U,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F11,
    LeftShift,
    Count
};

/// "Up", "Space", "P", "F11", "1"...; Key::Unknown when not known.
Key keyFromName(std::string_view name);
const char* keyName(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};      ///< screen pixels, origin top-left
    glm::vec2 deltaPosition{0.0f}; ///< movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

/// The input state of one frame. Devices (SDL, scripts, tests) queue events at any time;
/// beginFrame() applies them so every hook of a frame sees the same state.
class Input {
public:
    // ---- feeding ----------------------------------------------------------------------
    void queueKey(Key k, bool down);
    /// A finger (or the mouse as one finger) at pixel position p.
    void queueTouchDown(int id, glm::vec2 p);
    void queueTouchMove(int id, glm::vec2 p);
    void queueTouchUp(int id, glm::vec2 p, bool cancelled = false);
    void setScreenSize(glm::vec2 size) { screen_ = size; }
    glm::vec2 screenSize() const { return screen_; }
    /// Applies queued events and advances axes by dt (unscaled seconds).
    void beginFrame(float dt);

    // ---- reading ----------------------------------------------------------------------
    bool getKey(Key k) const { return held_[idx(k)]; }
    bool getKeyDown(Key k) const { return down_[idx(k)]; }
    bool getKeyUp(Key k) const { return up_[idx(k)]; }
    /// "Vertical" (Up/W +1, Down/S -1) and "Horizontal" (Right/D +1, Left/A -1), eased
    /// toward the keys' value; 0 for unknown names.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    /// "Jump" (Space).
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* touch(int fingerId) const;
    /// The last pointer position (the first finger's, else where the last one was).
    glm::vec2 pointerPosition() const { return pointer_; }

    /// Forget everything (scene tests).
    void reset();

private:
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    struct Event {
        enum class Kind { Key, Down, Move, Up, Cancel } kind;
        Key key = Key::Unknown;
        bool down = false;
        int id = 0;
        glm::vec2 pos{0.0f};
    };
    float rawAxis(int which) const;

    std::vector<Event> queue_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
    std::vector<Touch> touches_;
    std::vector<glm::vec2> lastPos_;
    glm::vec2 pointer_{0.0f};
    glm::vec2 screen_{1280.0f, 720.0f};
    float axis_[2] = {0.0f, 0.0f}; // vertical, horizontal
};

} // namespace eng
