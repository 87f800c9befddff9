#include "game/ui/ControlsLayout.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SteeringWheel.hpp"
#include "engine/ui/UiModule.hpp"
#include "engine/vehicle/DrivingControls.hpp"
#include "game/core/Options.hpp"

#include <algorithm>
#include <cmath>

namespace game {

void ControlsLayout::reflect(eng::TypeBuilder<ControlsLayout>& t) {
    t.field("script_controls", &ControlsLayout::script_controls)
        .field("mt_scaled", &ControlsLayout::mt_scaled)
        .field("mt_mirrored", &ControlsLayout::mt_mirrored)
        .field("mg_faded", &ControlsLayout::mg_faded)
        .field("mf_topReserve", &ControlsLayout::mf_topReserve)
        .method<&ControlsLayout::Apply>("Apply");
}

ControlsLayout::Home* ControlsLayout::home(eng::RectTransform* r) {
    for (Home& h : homes_)
        if (h.rect.get() == r) return &h;
    return nullptr;
}

// Before any control starts: where the scene put everything, and the steering the player
// chose, so the driving controls begin in it.
void ControlsLayout::awake() {
    auto remember = [this](const eng::Ref<eng::RectTransform>& ref) -> Home* {
        eng::RectTransform* r = ref.get();
        if (!r) return nullptr;
        if (Home* h = home(r)) return h;
        homes_.push_back({ref, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->transform().localScale()});
        return &homes_.back();
    };
    for (const auto& r : mt_scaled)
        if (Home* h = remember(r)) h->scaled = true;
    for (const auto& r : mt_mirrored)
        if (Home* h = remember(r)) h->mirrored = true;
    if (eng::DrivingControls* c = script_controls.get()) {
        if (eng::SteeringWheel* w = c->wheel.get()) wheelAngle_ = w->maxAngle;
        if (eng::HoldButton* b = c->steerLeft.get()) buttonRamp_ = b->rampTime;
    }
    mode_ = options::read(options::kSteering);
    if (auto* ui = engine().module<eng::UiModule>()) ui->chosenSteering = static_cast<eng::SteeringMode>(mode_);
}

void ControlsLayout::update() {
    // The HUD's own steering switch is the player's choice too.
    if (eng::DrivingControls* c = script_controls.get(); c && static_cast<int>(c->steeringMode) != mode_) {
        mode_ = static_cast<int>(c->steeringMode);
        options::write(options::kSteering, mode_);
        eng::logInfo("steering: {}", mode_ == 0 ? "wheel" : "buttons");
    }
    const glm::vec2 screen = engine().input().screenSize();
    if (applied_ != options::revision() || screen != screen_) Apply();
}

// The controls grow about their screen corners. They stop growing where the screen would
// not hold the farthest reach of the left-hand ones plus that of the right-hand ones across
// (or the tallest one up, below the HUD's top buttons), or where one would reach into the middle of the view, where the
// car and the bay are (the middle third across, from a fifth to two thirds of the height).
float ControlsLayout::fitScale(float wanted) const {
    const eng::RectTransform* room = nullptr;
    float left = 0.0f, right = 0.0f, up = 0.0f;
    for (const Home& h : homes_)
        if (const eng::RectTransform* r = h.rect.get(); r && h.scaled) {
            if (const eng::Transform* p = r->transform().parent(); !room && p)
                room = p->gameObject().getComponent<eng::RectTransform>();
        }
    if (!room || !room->laidOut()) return wanted;
    const glm::vec2 screen = room->size();
    float middle = wanted;
    for (const Home& h : homes_) {
        const eng::RectTransform* r = h.rect.get();
        if (!r || !h.scaled) continue;
        const glm::vec2 reach = glm::abs(h.position) + r->sizeDelta * glm::vec2(h.scale);
        float& side = h.anchorMin.x < 0.5f ? left : right;
        side = std::max(side, reach.x);
        up = std::max(up, reach.y);
        if (reach.x > 0.0f && reach.y > 0.0f) {
            // The first edge to cross into the middle; a control laid out there may stay.
            const float clear = std::max(screen.x / 3.0f / reach.x, screen.y * 0.2f / reach.y);
            middle = std::min(middle, std::max(clear, 1.0f));
        }
    }
    float fit = std::min(wanted, middle);
    if (left + right > 0.0f) fit = std::min(fit, screen.x / (left + right));
    if (up > 0.0f) fit = std::min(fit, std::max(screen.y - mf_topReserve, 0.0f) / up);
    return std::max(fit, 0.25f);
}

void ControlsLayout::Apply() {
    applied_ = options::revision();
    screen_ = engine().input().screenSize();
    const bool leftHanded = options::on(options::kLeftHanded);
    scale_ = fitScale(static_cast<float>(options::read(options::kControlSize)) / 100.0f);
    for (const Home& h : homes_) {
        eng::RectTransform* r = h.rect.get();
        if (!r) continue;
        const bool mirror = leftHanded && h.mirrored;
        r->anchorMin = h.anchorMin;
        r->anchorMax = h.anchorMax;
        r->pivot = h.pivot;
        r->anchoredPosition = h.position;
        if (mirror) {
            r->anchorMin.x = 1.0f - h.anchorMax.x;
            r->anchorMax.x = 1.0f - h.anchorMin.x;
            r->pivot.x = 1.0f - h.pivot.x;
            r->anchoredPosition.x = -h.position.x;
        }
        const float s = h.scaled ? scale_ : 1.0f;
        r->anchoredPosition *= s;
        r->transform().setLocalScale(h.scale * glm::vec3(s, s, 1.0f));
    }
    const float alpha = static_cast<float>(options::read(options::kControlOpacity)) / 100.0f;
    for (const auto& g : mg_faded)
        if (eng::CanvasGroup* group = g.get()) group->alpha = alpha;
    applySteering();
}

void ControlsLayout::applySteering() {
    eng::DrivingControls* c = script_controls.get();
    if (!c) return;
    const int mode = options::read(options::kSteering);
    if (mode != mode_ || static_cast<int>(c->steeringMode) != mode) {
        mode_ = mode;
        if (auto* ui = engine().module<eng::UiModule>()) ui->chosenSteering = static_cast<eng::SteeringMode>(mode);
        // Hidden controls (no car to drive) bring their mode back when they show.
        if (c->shown()) c->setSteeringMode(static_cast<eng::SteeringMode>(mode));
        else c->steeringMode = static_cast<eng::SteeringMode>(mode);
    }
    const float sensitivity = static_cast<float>(options::read(options::kSensitivity)) / 100.0f;
    if (eng::SteeringWheel* w = c->wheel.get(); w && wheelAngle_ > 0.0f) w->maxAngle = wheelAngle_ / sensitivity;
    for (eng::HoldButton* b : {c->steerLeft.get(), c->steerRight.get()})
        if (b && buttonRamp_ > 0.0f) b->rampTime = buttonRamp_ / sensitivity;
}

} // namespace game
