/*
 * Draws a shadowed frame around the focused widget and a small key hint beside it, once the
 * navigator says the ring is visible and the widget has been laid out. It keeps no state but the
 * engine pointer, so position and hint follow the current focus and last used device on each call.
 */
#include "engine/render/FocusRing.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/Gui.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/FocusNavigator.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
const Color kRing{1.0f, 0.85f, 0.15f, 1.0f};
const Color kRingShadow{0.0f, 0.0f, 0.0f, 0.6f};
constexpr float kRingWidth = 4.0f;
constexpr float kRingGap = 5.0f;
} // namespace

// The ring goes into the frame's immediate-mode drawing, on top of every widget.
void FocusRing::gui() {
    const FocusNavigator* nav = engine_ ? FocusNavigator::of(*engine_) : nullptr;
    if (!nav || !nav->ringVisible()) return;
    const auto* rt = nav->focused()->gameObject().getComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return;
    const Rect r = rt->screenRect();
    const float x = r.x - kRingGap, y = r.y - kRingGap, w = r.width + 2 * kRingGap, h = r.height + 2 * kRingGap;
    // The side bars are shortened by the thickness at both ends, so no corner is painted twice;
    // with the translucent shadow colour an overlap would show darker.
    auto frame = [](float fx, float fy, float fw, float fh, float t, Color c) {
        gui::box(fx, fy, fw, t, c);
        gui::box(fx, fy + fh - t, fw, t, c);
        gui::box(fx, fy + t, t, fh - 2 * t, c);
        gui::box(fx + fw - t, fy + t, t, fh - 2 * t, c);
    };
    frame(x - 1, y - 1, w + 2, h + 2, kRingWidth + 2, kRingShadow);
    frame(x, y, w, h, kRingWidth, kRing);
    const bool pad = engine_->input().lastDevice() == InputDevice::Gamepad;
    // The key beside the ring, on its left when the right edge of the screen is too near.
    const char* key = pad ? "A" : "Enter";
    const float keyWidth = 12.0f + 10.0f * static_cast<float>(std::strlen(key));
    const float screenW = engine_->input().screenSize().x;
    // "Enter" is 12 + 5 * 10 = 62 wide. On a 1280 wide screen a ring ending at 1230 would need
    // 1296, so the hint moves left, but not past 0.
    const float kx = x + w + 4 + keyWidth <= screenW ? x + w + 4 : std::max(0.0f, x - 4 - keyWidth);
    gui::box(kx, y + h * 0.5f - 13, keyWidth, 26.0f, kRingShadow);
    gui::label(kx + 6, y + h * 0.5f - 11, key, kRing, 18.0f);
}

} // namespace eng
