// The animator keeps its clock in double and samples the key list at that clock every
// frame, so a long loop does not drift and a frame of any length lands on the right pose.
// Between two keys the pose is blended per component (euler angles too, which lets a key
// list turn a wheel more than half a turn); "Smooth" eases in and out of every key.

#include "engine/tween/Animator.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

void Animator::Key::reflect(FieldList<Key>& f) {
    f.field("time", &Key::time)
        .field("position", &Key::position)
        .field("rotation", &Key::rotation)
        .field("scale", &Key::scale);
}

void Animator::reflect(TypeBuilder<Animator>& t) {
    EnumTable<Interpolation>::set({{"Linear", 0}, {"Smooth", 1}});
    t.field("keys", &Animator::keys)
        .field("interpolation", &Animator::interpolation)
        .field("loop", &Animator::loop)
        .field("animatePosition", &Animator::animatePosition)
        .field("animateRotation", &Animator::animateRotation)
        .field("animateScale", &Animator::animateScale)
        .method<&Animator::play>("play")
        .method<&Animator::stop>("stop");
}

float Animator::length() const {
    if (keys.size() < 2) return 0.0f;
    return keys.back().time - keys.front().time;
}

bool Animator::checkKeys() {
    if (checked_) return usable_;
    checked_ = true;
    usable_ = false;
    if (keys.empty()) {
        logWarning("Animator on \"{}\" has no keys; it plays nothing", gameObject().path());
        return false;
    }
    bool ordered = std::is_sorted(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (!ordered) {
        logWarning("Animator on \"{}\": keys are not in order of time; playing them sorted", gameObject().path());
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    }
    for (const Key& k : keys) {
        if (!std::isfinite(k.time)) {
            logWarning("Animator on \"{}\": a key has no valid time; it plays nothing", gameObject().path());
            return false;
        }
    }
    usable_ = true;
    return true;
}

void Animator::play() {
    checked_ = false; // code may have changed the keys since the last check
    time_ = 0.0;
    finished_ = false;
    playing_ = true;
    if (!enabled()) setEnabled(true); // onEnable keeps the fresh clock
}

void Animator::stop() { playing_ = false; }

void Animator::onEnable() {
    // Enabling goes on from where the animation stands; a finished one stays on its last key.
    if (!finished_) playing_ = true;
}

void Animator::update() {
    if (!playing_) return;
    if (!checkKeys()) {
        playing_ = false;
        return;
    }
    time_ += engine().time().deltaTime;
    const double start = keys.front().time;
    const double end = keys.back().time;
    if (loop && end > start) {
        applyPose(static_cast<float>(start + std::fmod(time_, end - start)));
        return;
    }
    if (start + time_ >= end) {
        applyPose(static_cast<float>(end));
        playing_ = false;
        finished_ = true;
        return;
    }
    applyPose(static_cast<float>(start + time_));
}

void Animator::applyPose(float at) {
    // The pair of keys around `at` (keys are few: a door has two or three).
    std::size_t hi = 0;
    while (hi < keys.size() && keys[hi].time < at) ++hi;
    const Key* a = nullptr;
    const Key* b = nullptr;
    float u = 0.0f;
    if (hi == 0) {
        a = b = &keys.front();
    } else if (hi >= keys.size()) {
        a = b = &keys.back();
    } else {
        a = &keys[hi - 1];
        b = &keys[hi];
        float span = b->time - a->time;
        u = span > 0.0f ? (at - a->time) / span : 1.0f;
        u = std::clamp(u, 0.0f, 1.0f);
        if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    }
    Transform& t = transform();
    if (animatePosition) t.setLocalPosition(glm::mix(a->position, b->position, u));
    if (animateRotation) t.setLocalEulerAngles(glm::mix(a->rotation, b->rotation, u));
    if (animateScale) t.setLocalScale(glm::mix(a->scale, b->scale, u));
}

} // namespace eng
