#pragma once

// The motions the result and pause panels share: the backdrop fade, the slides and the
// pops. A reference the scene left empty is logged and its motion skipped.

#include "engine/scene/Object.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

#include <glm/vec2.hpp>

#include <string_view>

namespace eng {
class Component;
class GameObject;
class Image;
} // namespace eng

namespace game {

class SlideUI;

namespace panel {

constexpr float kFadeTime = 0.35f;
constexpr float kFadeDelay = 0.12f;
constexpr float kSlideTime = 1.0f;
constexpr float kPopTime = 1.0f;

/// Fades the backdrop's alpha from `from` to `to` (after 0.12 s, over 0.35 s), calling the
/// owner's "FadeValue" on every update; a fade still running on the same panel is replaced.
void fade(eng::Component& owner, eng::TweenId& running, float from, float to);
/// Sets the backdrop's alpha, keeping its colour.
void setAlpha(eng::Image* backdrop, float alpha);
/// Asks the slide to move its widget to `to` over 1 s after `delay`.
void slide(const eng::Ref<SlideUI>& slide, glm::vec2 to, float delay, std::string_view what);
/// Scales `target` to `to` on every axis over 1 s after `delay`; the tween, or an empty one
/// when there is no target.
eng::Tween pop(const eng::Ref<eng::GameObject>& target, float to, float delay, eng::Ease ease, std::string_view what);

} // namespace panel
} // namespace game
