// The focus ring. Candidates are the selectables laid out on an active canvas this
// frame, in drawing order; a move picks the nearest centre in the pressed direction,
// weighing sideways distance double so that "down" prefers the widget below over one
// far off to the side.
#include "engine/ui/FocusNavigator.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiModule.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

namespace eng {

namespace {

bool onScreen(const Selectable& s, glm::vec2 screen) {
    const auto* rt = s.gameObject().getComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return false;
    const Rect r = rt->screenRect();
    if (r.width < 2.0f || r.height < 2.0f) return false; // popped away to zero scale
    return r.x + r.width > 0 && r.y + r.height > 0 && r.x < screen.x && r.y < screen.y;
}

glm::vec2 centreOf(const Selectable& s) { return s.gameObject().getComponent<RectTransform>()->screenCenter(); }
} // namespace

FocusNavigator* FocusNavigator::of(Engine& engine) { return engine.module<FocusNavigator>(); }

void FocusNavigator::attach(Engine& engine) { engine_ = &engine; }

void FocusNavigator::sceneUnloading(Scene&) { focus(nullptr); }

void FocusNavigator::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) focus(nullptr);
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
    const UiModule* ui = engine_ ? engine_->module<UiModule>() : nullptr;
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
    const std::vector<Selectable*> all = candidates();
    Selectable* f = focused_.get();
    if (f && std::find(all.begin(), all.end(), f) == all.end()) {
        focus(nullptr); // it went away (a panel closed)
        f = nullptr;
    }
    if (in.lastDevice() == InputDevice::Pointer) return;

    const bool left = in.getKeyDown(Key::Left), right = in.getKeyDown(Key::Right);
    const bool up = in.getKeyDown(Key::Up), down = in.getKeyDown(Key::Down), tab = in.getKeyDown(Key::Tab);
    if (!f && (up || down || tab || (horizontal_ && (left || right)))) {
        // The first press shows the ring on the screen's main button: the largest one (the
        // first drawn of equals), as Play on the menu or Select in the showroom.
        float best = 0.0f;
        for (Selectable* s : all) {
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
