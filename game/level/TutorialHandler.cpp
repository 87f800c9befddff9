/*
 * Walks a new player through the controls, one step per TutorialStart call, with mi_step as the
 * counter. The steps show finger images, aim them at controls and change the text; update keeps
 * the aimed finger in place until the swipe step, where a tween takes over. The last step stores
 * the done flag and starts the level through GameManager. When the flag is already set, start
 * skips all this and starts the level after a delay.
 */
#include "game/level/TutorialHandler.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"

namespace game {

namespace {
bool tutorialDone() { return eng::prefs().getInt(StaticVariables::sv_ipreftutorial) == 1; }

void show(const eng::Ref<eng::GameObject>& g, bool on) {
    if (eng::GameObject* o = g.get()) o->setActive(on);
}
void show(const eng::Ref<eng::Image>& image, bool on) {
    if (eng::Image* i = image.get()) i->gameObject().setActive(on);
}

/// Places the finger's pivot on the target's centre; false while either is not laid out.
bool placeOn(eng::Image& finger, const eng::GameObject& target) {
    auto* rect = finger.gameObject().getComponent<eng::RectTransform>();
    auto* goal = target.getComponent<eng::RectTransform>();
    eng::Transform* parentT = finger.transform().parent();
    auto* parent = parentT ? parentT->gameObject().getComponent<eng::RectTransform>() : nullptr;
    if (!rect || !goal || !parent || !goal->laidOut() || !parent->laidOut()) return false;
    // The target's centre goes from screen space into the parent's local space, because
    // anchoredPosition is an offset from the anchor point there. With a parent whose local minimum
    // is (-400, -300) and size (800, 600), an anchor of (0, 0) lies at (-400, -300), so a centre
    // at local (120, -50) gives (520, 250).
    const glm::vec3 local = glm::inverse(parent->localToScreen()) * glm::vec3(goal->screenCenter(), 1.0f);
    const glm::vec2 anchorPoint = parent->localRectMin() + rect->anchorMin * parent->size();
    rect->anchoredPosition = glm::vec2(local) - anchorPoint;
    return true;
}
} // namespace

void TutorialHandler::reflect(eng::TypeBuilder<TutorialHandler>& t) {
    t.field("mg_tutorialPage", &TutorialHandler::mg_tutorialPage)
        .field("mg_btnOk", &TutorialHandler::mg_btnOk)
        .field("mtext_instructions", &TutorialHandler::mtext_instructions)
        .field("mImg_finger1", &TutorialHandler::mImg_finger1)
        .field("mImg_finger2", &TutorialHandler::mImg_finger2)
        .field("mImg_finger3", &TutorialHandler::mImg_finger3)
        .field("mImg_finger4", &TutorialHandler::mImg_finger4)
        .field("mg_btnP", &TutorialHandler::mg_btnP)
        .field("mg_btnControl", &TutorialHandler::mg_btnControl)
        .field("mg_tutorialAlpha", &TutorialHandler::mg_tutorialAlpha)
        .field("mi_step", &TutorialHandler::mi_step)
        .field("tutorialPannel", &TutorialHandler::tutorialPannel)
        .field("mg_steerButtons", &TutorialHandler::mg_steerButtons)
        .field("mg_steerWheel", &TutorialHandler::mg_steerWheel)
        .field("mg_btnGas", &TutorialHandler::mg_btnGas)
        .field("mg_btnBrake", &TutorialHandler::mg_btnBrake)
        .field("mg_cameraArea", &TutorialHandler::mg_cameraArea)
        .method<&TutorialHandler::TutorialStart>("TutorialStart")
        .method<&TutorialHandler::endtutorial>("endtutorial")
        .method<&TutorialHandler::EndTutorial>("EndTutorial")
        .method<&TutorialHandler::RemoveTuts>("RemoveTuts")
        .method<&TutorialHandler::FuelInstruction>("FuelInstruction")
        .method<&TutorialHandler::TrafficInstructions>("TrafficInstructions");
}

void TutorialHandler::startLevelAfter(float delay) {
    if (GameManager* gm = GameManager::staticscript.get()) startSequence(gm->DelayInGameStart(delay));
    else eng::logError("No level lifecycle in this scene to start");
}

void TutorialHandler::start() {
    if (tutorialDone()) {
        startLevelAfter(kStartDelay);
        return;
    }
    mi_step = 0;
    TutorialStart();
    // RunRecorder begins only at Gameplay, so the time spent in the tutorial is not counted in the
    // run.
    StaticVariables::enum_GameState = e_GameState::Tutorial;
}

// Remembers the pair and tries one placement at once, so the finger need not wait for the next
// update. A failed try needs no handling because update repeats it. A null target keeps update
// from moving the finger.
void TutorialHandler::aim(const eng::Ref<eng::Image>& finger, eng::GameObject* target) {
    aimedFinger_ = finger.get();
    aimedAt_ = target;
    if (eng::Image* f = finger.get(); f && target) placeOn(*f, *target);
}

// The wheel counts only while it is active in the hierarchy; otherwise the buttons are returned
// whether active or not, and null when they are unset.
eng::GameObject* TutorialHandler::steering() const {
    if (eng::GameObject* w = mg_steerWheel.get(); w && w->activeInHierarchy()) return w;
    return mg_steerButtons.get();
}

// The layout is only known once the canvas has been laid out, and it changes with the
// screen: the aimed finger is put back on its control every frame.
void TutorialHandler::update() {
    eng::Image* finger = aimedFinger_.get();
    eng::GameObject* target = aimedAt_.get();
    if (!finger || !target || !finger->gameObject().activeInHierarchy()) return;
    // Either the wheel or the buttons may be in use, so the first finger's target is looked up
    // afresh instead of using the stored one.
    if (finger == mImg_finger1.get()) target = steering();
    if (target) placeOn(*finger, *target);
}

void TutorialHandler::setText(const std::string& text) {
    if (eng::Text* t = mtext_instructions.get()) t->text = text;
}

void TutorialHandler::TutorialStart() {
    if (tutorialDone()) {
        RemoveTuts();
        return;
    }
    // The counter moves on before the step runs, so the next call takes the next step, and the log
    // in step 0 prints 1.
    const int step = mi_step++;
    switch (step) {
    case 0:
        eng::logInfo("case:{}", mi_step);
        StaticVariables::enum_GameState = e_GameState::Tutorial;
        show(mg_tutorialPage, true);
        show(mImg_finger1, true);
        show(mg_tutorialAlpha, true);
        aim(mImg_finger1, steering());
        break;
    case 1:
        show(mImg_finger1, false);
        show(mImg_finger2, true);
        aim(mImg_finger2, mg_btnGas.get());
        setText("Tap and Hold the Accelerator to move ahead");
        break;
    case 2:
        // The same finger moves over to the brake.
        aim(mImg_finger2, mg_btnBrake.get());
        setText("Tap and Hold the Brake to Deccelerate Or Reverse");
        break;
    case 3:
        if (eng::GameObject* p = mg_btnP.get()) {
            eng::tween::kill(*p);
            p->transform().setLocalScale(glm::vec3(4.0f));
        }
        show(mImg_finger2, false);
        show(mImg_finger3, true);
        aim(mImg_finger3, mg_btnControl.get());
        // "Control_btn": the control switch pulses until the next step.
        if (eng::GameObject* c = mg_btnControl.get())
            eng::tween::scaleXY(c->transform(), glm::vec2(1.25f), 0.5f)
                .setEase(eng::Ease::Linear)
                .setLoops(-1, eng::LoopType::PingPong);
        setText("Tap this button to change controls to steering or button depending on the icon shown.");
        break;
    case 4:
        if (eng::GameObject* c = mg_btnControl.get()) {
            eng::tween::kill(*c);
            // The endless pulse can be stopped at any point of its swing, so the normal scale is
            // set by hand.
            c->transform().setLocalScale(glm::vec3(1.0f));
        }
        show(mImg_finger3, false);
        show(mImg_finger4, true);
        // Dropping the aimed finger stops update from resetting its position every frame, which
        // would fight the swipe tween below.
        aimedFinger_.reset();
        if (eng::Image* f = mImg_finger4.get()) {
            // The swipe starts left of and below the camera area's centre (clear of the
            // page) and sweeps 200 units across.
            if (eng::GameObject* area = mg_cameraArea.get(); area && placeOn(*f, *area))
                if (auto* rect = f->gameObject().getComponent<eng::RectTransform>())
                    rect->anchoredPosition += glm::vec2(-100.0f, -90.0f);
            // Being relative, the tween takes a placed finger from 100 units left of the centre to
            // 100 right of it and back, until the last step kills it.
            if (auto* rect = f->gameObject().getComponent<eng::RectTransform>())
                eng::tween::anchorPosX(*rect, 200.0f, 2.0f)
                    .setRelative()
                    .setEase(eng::Ease::Linear)
                    .setLoops(-1, eng::LoopType::PingPong);
        }
        setText("Swipe the center of the screen to rotate camera for a better viewing angle.");
        break;
    case 5:
        // Called by its registered name, which differs from EndTutorial only in case: endtutorial
        // brings back the OK button and sets the closing text, while EndTutorial stores the done
        // flag. Until the delay is over the OK button stays hidden.
        invoke("endtutorial", 0.2f);
        show(mImg_finger4, false);
        show(mg_btnOk, false);
        break;
    default:
        eng::logError("endddd");
        if (eng::Image* f = mImg_finger4.get()) {
            eng::tween::kill(f->gameObject());
            f->gameObject().setActive(false);
        }
        show(tutorialPannel, false);
        EndTutorial();
        startLevelAfter(kAfterTutorialDelay);
        break;
    }
}

void TutorialHandler::endtutorial() {
    show(mg_btnOk, true);
    setText("Congratulations . Tutorial Completed.");
}

void TutorialHandler::EndTutorial() {
    show(mg_tutorialPage, false);
    eng::prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    show(mg_tutorialAlpha, false);
}

// Hides the page only; neither the done flag nor the step counter changes.
void TutorialHandler::RemoveTuts() { show(mg_tutorialPage, false); }

// Borrows the tutorial page for a hint without touching mi_step or the game state. With the
// tutorial done, a TutorialStart call hides it again through RemoveTuts.
void TutorialHandler::FuelInstruction() {
    show(mg_tutorialPage, true);
    setText("When your fuel is low Drive to the nearest Gas Station.");
}

void TutorialHandler::TrafficInstructions() {
    show(mg_tutorialPage, true);
    setText("Observe the traffic light, you will be penalised for breaking the law.");
}

} // namespace game
