// The focus ring. Candidates are the selectables laid out on an active canvas this
// frame, in drawing order; a move picks the nearest centre in the pressed direction,
// weighing sideways distance double so that "down" prefers the widget below over one
// far off to the side.
#include "engine/ui/FocusNavigator.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiModule.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace eng {

namespace {

bool onScreen(const Selectable& s, glm::vec2 screen) {
    const auto* rt = s.gameObject().getComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return false;
    const Rect r = rt->screenRect();
    if (r.width < 2.0f || r.height < 2.0f) return false; // popped away to zero scale
    return r.x + r.width > 0 && r.y + r.height > 0 && r.x < screen.x && r.y < screen.y;
}

bool isPlainButton(const Selectable& s) { return typeid(s) == typeid(Button); }

glm::vec2 centreOf(const Selectable& s) { return s.gameObject().getComponent<RectTransform>()->screenCenter(); }
} // namespace

FocusNavigator* FocusNavigator::of(Engine& engine) { return engine.module<FocusNavigator>(); }

void FocusNavigator::attach(Engine& engine) { engine_ = &engine; }

void FocusNavigator::sceneUnloading(Scene&) {
    focus(nullptr);
    lostFocus_.reset();
}

void FocusNavigator::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
        focus(nullptr);
        lostFocus_.reset();
    }
}

Selectable* FocusNavigator::focused() const { return focused_.get(); }

void FocusNavigator::focus(Selectable* s) {
    if (Selectable* old = focused_.get()) old->focused_ = false;
    focused_ = s;
    if (s) s->focused_ = true;
}

bool FocusNavigator::ringVisible() const {
    return enabled_ && focused_ && engine_ && engine_->input().lastDevice() != InputDevice::Pointer;
}

std::vector<Selectable*> FocusNavigator::candidates() const {
    std::vector<Selectable*> out;
    UiModule* ui = engine_ ? engine_->module<UiModule>() : nullptr;
    if (!ui) return out;
    const glm::vec2 screen = engine_->input().screenSize();
    for (const UiDrawItem& item : ui->drawList()) {
        if (!item.object || item.alpha <= 0.01f) continue;
        for (auto& c : item.object->components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            if (!s || !s->canTakeFocus() || !onScreen(*s, screen)) continue;
            if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
        }
    }
    return out;
}

void FocusNavigator::processInput() {
    if (!engine_) return;
    const Input& in = engine_->input();
    if (!enabled_) return;
    const bool anyKey = in.getKeyDown(Key::Left) || in.getKeyDown(Key::Right) || in.getKeyDown(Key::Up) ||
                        in.getKeyDown(Key::Down) || in.getKeyDown(Key::Tab) || in.getKeyDown(Key::Return) ||
                        in.getKeyDown(Key::Space);
    if (!anyKey && !focused_ && !lostFocus_) return; // nothing to keep track of this frame
    const std::vector<Selectable*> all = candidates();
    Selectable* f = focused_.get();
    auto shown = [&](Selectable* s) { return s && std::find(all.begin(), all.end(), s) != all.end(); };
    if (f && !shown(f)) {
        // It went away (a panel closed, or a button pops out and back in as a page turns):
        // the ring comes back to it if it does.
        lostFocus_ = f;
        focus(nullptr);
        f = nullptr;
    }
    if (in.lastDevice() == InputDevice::Pointer) {
        lostFocus_.reset();
        return;
    }
    if (!f && shown(lostFocus_.get())) {
        f = lostFocus_.get();
        focus(f);
        lostFocus_.reset();
    }

    const bool left = in.getKeyDown(Key::Left), right = in.getKeyDown(Key::Right);
    const bool up = in.getKeyDown(Key::Up), down = in.getKeyDown(Key::Down), tab = in.getKeyDown(Key::Tab);
    if (!f && (up || down || tab || (horizontal_ && (left || right)))) {
        // The first press shows the ring on the screen's main button: the largest plain
        // button (the first drawn of equals), as Play on the menu, Select in the showroom or
        // OK on a page over the driving controls; other widgets only when there is none.
        float best = 0.0f;
        const bool anyButton = std::any_of(all.begin(), all.end(), [](Selectable* s) { return isPlainButton(*s); });
        for (Selectable* s : all) {
            if (anyButton && !isPlainButton(*s)) continue;
            const Rect r = s->gameObject().getComponent<RectTransform>()->screenRect();
            if (const float area = r.width * r.height; area > best * 1.05f) {
                best = area;
                f = s;
            }
        }
        focus(f);
        return;
    }
    if (!f) return;
    if (left && !f->onNavigateLeft() && horizontal_) move({-1, 0}, all);
    else if (right && !f->onNavigateRight() && horizontal_) move({1, 0}, all);
    else if (up) move({0, -1}, all);
    else if (down) move({0, 1}, all);
    else if (tab) step(in.getKey(Key::LeftShift) ? -1 : 1, all);
    else if (in.getKeyDown(Key::Return) || in.getKeyDown(Key::Space)) {
        if (f->isInteractable()) f->onSubmit();
    }
}

void FocusNavigator::move(glm::vec2 direction, const std::vector<Selectable*>& all) {
    Selectable* from = focused_.get();
    const glm::vec2 c = centreOf(*from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : all) {
        if (s == from) continue;
        const glm::vec2 d = centreOf(*s) - c;
        const float along = glm::dot(d, direction);
        if (along <= 1.0f) continue;
        const float across = std::abs(glm::dot(d, glm::vec2(-direction.y, direction.x)));
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (best) focus(best);
}

void FocusNavigator::step(int by, const std::vector<Selectable*>& all) {
    if (all.empty()) return;
    const auto it = std::find(all.begin(), all.end(), focused_.get());
    const auto n = static_cast<long>(all.size());
    long i = it == all.end() ? 0 : static_cast<long>(it - all.begin()) + by;
    i = ((i % n) + n) % n;
    focus(all[static_cast<std::size_t>(i)]);
}

} // namespace eng
