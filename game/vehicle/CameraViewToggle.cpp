#include "game/vehicle/CameraViewToggle.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"
#include "engine/vehicle/ChaseCamera.hpp"

namespace game {

void CameraViewToggle::reflect(eng::TypeBuilder<CameraViewToggle>& t) {
    t.field("script_chaseCamera", &CameraViewToggle::script_chaseCamera)
        .field("mtext_label", &CameraViewToggle::mtext_label)
        .field("mb_topDown", &CameraViewToggle::mb_topDown)
        .method<&CameraViewToggle::ToggleView>("ToggleView")
        .method<&CameraViewToggle::SetTopDown>("SetTopDown");
}

void CameraViewToggle::start() {
    if (!script_chaseCamera)
        for (eng::GameObject* g : engine().scene().allObjects())
            if (auto* chase = g->getComponent<eng::ChaseCamera>()) {
                script_chaseCamera = chase;
                break;
            }
    if (!script_chaseCamera) eng::logWarning("camera view button: no chase camera in this scene");
    const int saved = eng::prefs().getInt(kPrefKey, 0);
    if (saved != 0 && saved != 1) eng::logWarning("camera view: saved view {} is unknown; using the chase view", saved);
    mb_topDown = saved == 1;
    show(true);
}

void CameraViewToggle::update() {
    if (!engine().input().getKeyDown(eng::Key::C)) return;
    // C works where a tap on the button would.
    const auto* button = gameObject().getComponent<eng::Selectable>();
    if (button && !button->isInteractable()) return;
    ToggleView();
}

void CameraViewToggle::ToggleView() { SetTopDown(!mb_topDown); }

void CameraViewToggle::SetTopDown(bool _on) {
    mb_topDown = _on;
    eng::prefs().setInt(kPrefKey, _on ? 1 : 0);
    eng::logInfo("camera view: {}", _on ? "top-down" : "chase");
    show(false);
}

void CameraViewToggle::show(bool instantly) {
    if (eng::ChaseCamera* chase = script_chaseCamera.get()) chase->setTopDown(mb_topDown, instantly);
    if (eng::Text* label = mtext_label.get()) label->text = mb_topDown ? kTopDownLabel : kChaseLabel;
}

} // namespace game
