/*
 * Switches the camera between the chase and the top-down view, keeping the saved option, the
 * camera and the button's label in agreement. At start the saved option is applied at once. After
 * that a toggle goes through SetTopDown, which saves the choice before showing it, and each update
 * compares the options revision to pick up a change saved elsewhere.
 */
#include "game/vehicle/CameraViewToggle.hpp"

#include "engine/input/Input.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "game/core/Options.hpp"

namespace game {

void CameraViewToggle::reflect(eng::TypeBuilder<CameraViewToggle>& t) {
    t.field("script_chaseCamera", &CameraViewToggle::script_chaseCamera)
        .field("mtext_label", &CameraViewToggle::mtext_label)
        .field("mb_topDown", &CameraViewToggle::mb_topDown)
        .method<&CameraViewToggle::ToggleView>("ToggleView")
        .method<&CameraViewToggle::SetTopDown>("SetTopDown");
}

void CameraViewToggle::start() {
    // A slot that is already filled skips the search; otherwise the first chase camera in the
    // scene's object order is taken.
    if (!script_chaseCamera)
        for (eng::GameObject* g : engine().scene().allObjects())
            if (auto* chase = g->getComponent<eng::ChaseCamera>()) {
                script_chaseCamera = chase;
                break;
            }
    if (!script_chaseCamera) eng::logWarning("camera view button: no chase camera in this scene");
    mb_topDown = options::on(options::kCameraView);
    seen_ = options::revision();
    show(true);
}

void CameraViewToggle::update() {
    // The settings panel (over the pause panel) may change the view.
    if (seen_ != options::revision()) {
        seen_ = options::revision();
        // A new revision may come from some other option, so the view is shown again only when its
        // own value differs.
        if (const bool topDown = options::on(options::kCameraView); topDown != mb_topDown) {
            mb_topDown = topDown;
            show(false);
        }
    }
    if (!engine().input().getKeyDown(eng::Key::C)) return;
    // C works where a tap on the button would.
    const auto* button = gameObject().getComponent<eng::Selectable>();
    // Without a Selectable on this object nothing holds the key back.
    if (button && !button->isInteractable()) return;
    ToggleView();
}

void CameraViewToggle::ToggleView() { SetTopDown(!mb_topDown); }

void CameraViewToggle::SetTopDown(bool _on) {
    mb_topDown = _on;
    options::write(options::kCameraView, _on ? 1 : 0);
    // Taken after the write, so that update does not answer this change as if it came from
    // elsewhere.
    seen_ = options::revision();
    eng::logInfo("camera view: {}", _on ? "top-down" : "chase");
    show(false);
}

void CameraViewToggle::show(bool instantly) {
    if (eng::ChaseCamera* chase = script_chaseCamera.get()) chase->setTopDown(mb_topDown, instantly);
    if (eng::Text* label = mtext_label.get()) label->text = mb_topDown ? kTopDownLabel : kChaseLabel;
}

} // namespace game
