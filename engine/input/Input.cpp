/*
 * Turns queued key, pad and touch events into one stable input state per frame. The queue
 * functions only append to queue_; nothing they carry shows to a reader until beginFrame() replays
 * them in order. That pass sets held keys and their press and release edges, touch phases, pad
 * values and the last device used, then eases the two keyboard axes. Readers combine the eased or
 * raw key axis with the pad's when asked. Rumble runs the other way: game code leaves one request,
 * which the device side collects.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

struct KeyNameEntry {
    Key key;
    const char* name;
};

// Both lookups below search this table from the top. A Key without a row here reads back as
// "Unknown" and cannot be found by name, which SdlInput relies on for letters and digits.
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::W, "W"},
    {Key::A, "A"},
    {Key::S, "S"},
    {Key::D, "D"},
    {Key::Space, "Space"},
    {Key::Escape, "Escape"},
    {Key::Return, "Return"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::P, "P"},
    {Key::X, "X"},
    {Key::R, "R"},
    {Key::Q, "Q"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::C, "C"},
    {Key::V, "V"},
    {Key::B, "B"},
    {Key::Z, "Z"},
    {Key::L, "L"},
    {Key::K, "K"},
    {Key::J, "J"},
    {Key::I, "I"},
    {Key::O, "O"},
    {Key::T, "T"},
    {Key::Y, "Y"},
    {Key::U, "U"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::F11, "F11"},
    {Key::LeftShift, "LeftShift"},
};

// How fast an axis follows its keys, and falls back when released (units per second).
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

} // namespace

// Ignores case, so "space" finds Key::Space. The sizes are compared first because std::equal reads
// as many characters from name as the table entry has.
Key keyFromName(std::string_view name) {
    for (auto& e : kKeyNames) {
        std::string_view n = e.name;
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(),
                                                  [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return e.key;
    }
    return Key::Unknown;
}

const char* keyName(Key k) {
    for (auto& e : kKeyNames)
        if (e.key == k) return e.name;
    return "Unknown";
}

void Input::queueKey(Key k, bool down) { queue_.push_back({Event::Kind::Key, k, down, 0, {}}); }
void Input::queuePadKey(Key k, bool down) { queue_.push_back({Event::Kind::PadKey, k, down, 0, {}}); }
// An Event has no third float, so the brake travels as an integer: 0.5 is stored as 5000 and
// divided back to 0.5 in beginFrame().
void Input::queuePadAxes(float steer, float gas, float brake) {
    // Packed into the event's position and id fields: x steer, y gas, id brake in 1/10000.
    queue_.push_back(
        {Event::Kind::PadAxes, Key::Unknown, false, static_cast<int>(std::lround(brake * 10000.0f)), {steer, gas}});
}

// A new request replaces one that has not been taken yet. Zero strength or zero seconds leaves
// nothing pending, so it also withdraws an earlier request.
void Input::rumble(float strength, float seconds) {
    rumbleStrength_ = std::clamp(strength, 0.0f, 1.0f);
    rumbleSeconds_ = std::max(0.0f, seconds);
}

// On false the caller's variables are left untouched.
bool Input::takeRumble(float& strength, float& seconds) {
    if (rumbleSeconds_ <= 0.0f || rumbleStrength_ <= 0.0f) return false;
    strength = rumbleStrength_;
    seconds = rumbleSeconds_;
    rumbleStrength_ = rumbleSeconds_ = 0.0f;
    return true;
}

// Edges come from the combined state of both devices. If the keyboard holds Space and the pad's
// button for it goes down and up, held_ stays true and neither edge fires. A press and release
// within one frame sets both down_ and up_ while held_ ends false.
void Input::setKey(Key k, bool keyboardHeld, bool padHeld) {
    const std::size_t i = idx(k);
    keyboard_[i] = keyboardHeld;
    pad_[i] = padHeld;
    const bool now = keyboardHeld || padHeld;
    if (now && !held_[i]) down_[i] = true;
    if (!now && held_[i]) up_[i] = true;
    held_[i] = now;
}
void Input::queueTouchDown(int id, glm::vec2 p) { queue_.push_back({Event::Kind::Down, Key::Unknown, true, id, p}); }
void Input::queueTouchMove(int id, glm::vec2 p) { queue_.push_back({Event::Kind::Move, Key::Unknown, true, id, p}); }
void Input::queueTouchUp(int id, glm::vec2 p, bool cancelled) {
    queue_.push_back({cancelled ? Event::Kind::Cancel : Event::Kind::Up, Key::Unknown, false, id, p});
}

// Call once per frame: each call wipes the previous press and release edges, so a second call
// would hide them from later readers.
void Input::beginFrame(float dt) {
    down_.fill(false);
    up_.fill(false);
    // Ended touches were visible for one frame; drop them now. Others become stationary
    // until they move.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; }),
        touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // The pointer goes into touches_ and is good only until the next push_back, so each event
    // looks its touch up again.
    auto find = [&](int id) -> Touch* {
        for (auto& t : touches_)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    // A finger that comes down and lifts within one frame is seen as Began this frame and
    // Ended the next, so no reader misses either phase.
    std::vector<Event> carry;
    std::vector<int> begunNow;
    for (const Event& e : queue_) {
        // Moves are held back together with the lift, which keeps a finger's events in order.
        // Down, Move and Up in one frame give Began now; the next frame applies the Move and Up
        // and shows Ended, and the frame after drops the touch.
        if ((e.kind == Event::Kind::Up || e.kind == Event::Kind::Cancel || e.kind == Event::Kind::Move) &&
            std::find(begunNow.begin(), begunNow.end(), e.id) != begunNow.end()) {
            carry.push_back(e);
            continue;
        }
        if (e.kind == Event::Kind::Down) begunNow.push_back(e.id);
        switch (e.kind) {
        case Event::Kind::Key:
            // Each device passes the other's stored state through unchanged, so releasing a key on
            // one does not release it on the other.
            setKey(e.key, e.down, pad_[idx(e.key)]);
            if (e.down) lastDevice_ = InputDevice::Keyboard;
            break;
        case Event::Kind::PadKey:
            setKey(e.key, keyboard_[idx(e.key)], e.down);
            if (e.down) lastDevice_ = InputDevice::Gamepad;
            break;
        case Event::Kind::PadAxes: {
            const float steer = std::clamp(e.pos.x, -1.0f, 1.0f), gas = std::clamp(e.pos.y, 0.0f, 1.0f);
            const float brake = std::clamp(static_cast<float>(e.id) / 10000.0f, 0.0f, 1.0f);
            // Only a jump of more than 0.2 from the previous report counts as using the pad, so
            // slight stick jitter does not take the on-screen hints away from the keyboard.
            const bool moved = std::abs(steer - padSteer_) > 0.2f || std::abs(gas - padGas_) > 0.2f ||
                               std::abs(brake - padBrake_) > 0.2f;
            padSteer_ = steer;
            padGas_ = gas;
            padBrake_ = brake;
            if (moved) lastDevice_ = InputDevice::Gamepad;
            break;
        }
        case Event::Kind::Down:
            lastDevice_ = InputDevice::Pointer;
            if (Touch* t = find(e.id)) {
                t->position = e.pos;
                t->phase = TouchPhase::Began;
            } else {
                touches_.push_back({e.id, e.pos, {0, 0}, TouchPhase::Began});
            }
            pointer_ = e.pos;
            break;
        case Event::Kind::Move:
            if (Touch* t = find(e.id)) {
                // Several moves in one frame add up: x going from 10 to 14 to 20 gives 4 + 6 = 10.
                t->deltaPosition += e.pos - t->position;
                t->position = e.pos;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                pointer_ = e.pos;
            }
            break;
        case Event::Kind::Up:
        case Event::Kind::Cancel:
            if (Touch* t = find(e.id)) {
                t->deltaPosition += e.pos - t->position;
                t->position = e.pos;
                t->phase = e.kind == Event::Kind::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
                pointer_ = e.pos;
            }
            break;
        }
    }
    // Events held back become the start of the next queue, ahead of whatever is queued later.
    queue_ = std::move(carry);
    // Runs after the events, so a key pressed this frame already moves its axis.
    for (int a = 0; a < 2; ++a) {
        float target = rawAxis(a);
        float& v = axis_[a];
        if (target != 0.0f) {
            if (v * target < 0.0f) v = 0.0f; // snap through zero when reversing
            // At 3 units per second and a dt of 1/60 the step is 0.05, so a key takes about 20
            // frames to reach full. The min and max stop the value from overshooting its target.
            float step = kAxisSensitivity * dt;
            v = target > v ? std::min(target, v + step) : std::max(target, v - step);
        } else {
            float step = kAxisGravity * dt;
            v = v > 0 ? std::max(0.0f, v - step) : std::min(0.0f, v + step);
        }
    }
}

// Steering is on the arrow keys only: D is the drive gear's key.
float Input::rawAxis(int which) const {
    // Opposite keys cancel to 0, while Up and W together still count as 1.
    auto held = [&](Key k) { return held_[idx(k)] ? 1.0f : 0.0f; };
    if (which == 0)
        return std::clamp(std::max(held(Key::Up), held(Key::W)) - std::max(held(Key::Down), held(Key::S)), -1.0f, 1.0f);
    return std::clamp(held(Key::Right) - held(Key::Left), -1.0f, 1.0f);
}

// Gas and brake share the vertical axis: full gas with half brake gives 0.5.
float Input::padAxis(int which) const { return which == 0 ? padGas_ - padBrake_ : padSteer_; }

// The keys' eased axis and the pad's analogue one: the one pushed further counts.
float Input::getAxis(std::string_view name) const {
    // Axis names must match exactly, including case. On a tie in size, the keys' value is
    // returned.
    const int which = name == "Vertical" ? 0 : name == "Horizontal" ? 1 : -1;
    if (which < 0) return 0.0f;
    const float pad = padAxis(which);
    return std::abs(pad) > std::abs(axis_[which]) ? pad : axis_[which];
}

float Input::getAxisRaw(std::string_view name) const {
    const int which = name == "Vertical" ? 0 : name == "Horizontal" ? 1 : -1;
    if (which < 0) return 0.0f;
    const float pad = padAxis(which), keys = rawAxis(which);
    return std::abs(pad) > std::abs(keys) ? pad : keys;
}

bool Input::getButton(std::string_view name) const { return name == "Jump" && getKey(Key::Space); }
bool Input::getButtonDown(std::string_view name) const { return name == "Jump" && getKeyDown(Key::Space); }

// The pointer is valid until the next beginFrame() or reset(), which may move or remove touches.
const Touch* Input::touch(int fingerId) const {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Assigning a fresh Input also drops queued events and puts the screen size back to its default.
void Input::reset() { *this = Input(); }

} // namespace eng
