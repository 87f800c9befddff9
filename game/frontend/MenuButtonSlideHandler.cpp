/*
 * Slides the more-games and settings buttons to their laid-out places or back to one shared out
 * position. Each call takes a separate delay per button, so the caller can stagger them, and the
 * instance registers itself in staticscript while enabled.
 */
#include "game/frontend/MenuButtonSlideHandler.hpp"

#include "game/ui/SlideUI.hpp"

namespace game {

namespace {
constexpr float kOutTime = 1.0f;

// A button that is not assigned is skipped, so the other one still moves.
void slide(const eng::Ref<SlideUI>& button, float time, float delay, glm::vec2 to) {
    if (SlideUI* s = button.get()) s->SetSlideValue(time, delay, glm::vec3(to, 0.0f));
}
} // namespace

void MenuButtonSlideHandler::reflect(eng::TypeBuilder<MenuButtonSlideHandler>& t) {
    t.field("script_moreGames", &MenuButtonSlideHandler::script_moreGames)
        .field("script_settings", &MenuButtonSlideHandler::script_settings)
        .field("mv_mgPosi", &MenuButtonSlideHandler::mv_mgPosi)
        .field("mv_stsPosi", &MenuButtonSlideHandler::mv_stsPosi)
        .field("mf_animationTime", &MenuButtonSlideHandler::mf_animationTime);
}

void MenuButtonSlideHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

void MenuButtonSlideHandler::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void MenuButtonSlideHandler::CallMenuButtonSlide(float _mgDelay, float _stsDelay) {
    slide(script_moreGames, mf_animationTime, _mgDelay, mv_mgPosi);
    slide(script_settings, mf_animationTime, _stsDelay, mv_stsPosi);
}

void MenuButtonSlideHandler::OutMenuButton(float _mgDelay, float _stsDelay) {
    // Sliding out takes the fixed kOutTime, so mf_animationTime only changes the way in.
    slide(script_moreGames, kOutTime, _mgDelay, kOutPosition);
    slide(script_settings, kOutTime, _stsDelay, kOutPosition);
}

} // namespace game
