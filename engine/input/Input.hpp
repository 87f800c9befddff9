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

/// What the player touched last: hints on the screen follow it (key names while a
/// keyboard is in use, pad buttons while a pad is).
enum class InputDevice { Pointer, Keyboard, Gamepad };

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
    /// A game-controller button that works as key `k` (the pad's A as Space, Start as
    /// Escape...): the key reads as held while either holds it, and the pad is the last
    /// device used.
    void queuePadKey(Key k, bool down);
    /// The pad's analogue state: steering -1..1 (left stick), gas and brake 0..1 (the
    /// triggers), dead zones already taken out. It joins the keys' axes.
    void queuePadAxes(float steer, float gas, float brake);
    /// Asks every connected pad that can to rumble (0..1) for that many seconds; the
    /// window's input takes the request at its next event pump.
    void rumble(float strength, float seconds);
    /// The pending rumble request, cleared by reading it; false when there is none.
    bool takeRumble(float& strength, float& seconds);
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
    /// "Vertical" (Up/W +1, Down/S -1; the pad's gas minus brake) and "Horizontal"
    /// (Right +1, Left -1; the pad's stick), the keys eased toward their value; of keys and
    /// pad the one pushed further counts; 0 for unknown names.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    /// "Jump" (Space).
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;

    InputDevice lastDevice() const { return lastDevice_; }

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
        enum class Kind { Key, PadKey, PadAxes, Down, Move, Up, Cancel } kind;
        Key key = Key::Unknown;
        bool down = false;
        int id = 0;
        glm::vec2 pos{0.0f};
    };
    float rawAxis(int which) const;
    float padAxis(int which) const;

    std::vector<Event> queue_;
    void setKey(Key k, bool keyboardHeld, bool padHeld);

    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyboard_{}, pad_{}; ///< who holds each key
    float padSteer_ = 0.0f, padGas_ = 0.0f, padBrake_ = 0.0f;
    InputDevice lastDevice_ = InputDevice::Pointer;
    float rumbleStrength_ = 0.0f, rumbleSeconds_ = 0.0f;
    std::vector<Touch> touches_;
    std::vector<glm::vec2> lastPos_;
    glm::vec2 pointer_{0.0f};
    glm::vec2 screen_{1280.0f, 720.0f};
    float axis_[2] = {0.0f, 0.0f}; // vertical, horizontal
};

} // namespace eng
