/*
 * Shows a message by setting its label and queuing the box's grow and its later shrink in one
 * call.
 */
#include "game/ui/Notice.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Text.hpp"

namespace game {

void ShowNotice(eng::GameObject* box, eng::Text* label, const std::string& text) {
    if (label) label->text = text;
    if (!box) return;
    box->setActive(true);
    // A shrink still waiting from the previous message would otherwise cut this one short.
    eng::tween::kill(box->transform());
    eng::tween::scale(box->transform(), glm::vec3(1.0f), 0.2f).setEase(eng::Ease::OutBack);
    // Both delays count from this call: full size at 0.2 s, shrinking from 2.2 s, gone at 2.4 s.
    eng::tween::scale(box->transform(), glm::vec3(0.0f), 0.2f).setDelay(2.2f).setEase(eng::Ease::InQuad);
}

} // namespace game
