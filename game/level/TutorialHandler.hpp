#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {
class Image;
class Text;
} // namespace eng

namespace game {

/// Starts every level: 3 s after the scene starts once the tutorial has been completed;
/// otherwise first walks the player through the controls in six steps (each OK press
/// runs the next one) and starts the level 1 s after the last.
class TutorialHandler : public eng::Component {
public:
    eng::Ref<eng::GameObject> mg_tutorialPage;
    eng::Ref<eng::GameObject> mg_btnOk;
    eng::Ref<eng::Text> mtext_instructions;
    eng::Ref<eng::Image> mImg_finger1;
    eng::Ref<eng::Image> mImg_finger2;
    eng::Ref<eng::Image> mImg_finger3;
    eng::Ref<eng::Image> mImg_finger4;
    eng::Ref<eng::GameObject> mg_btnP;       ///< the park-gear button
    eng::Ref<eng::GameObject> mg_btnControl; ///< the steering/buttons switch
    eng::Ref<eng::GameObject> mg_tutorialAlpha;
    std::int32_t mi_step = 0;
    eng::Ref<eng::GameObject> tutorialPannel;
    // What each page's finger points at: its tip rests on the control's centre.
    eng::Ref<eng::GameObject> mg_steerButtons; ///< the steering of the buttons mode
    eng::Ref<eng::GameObject> mg_steerWheel;   ///< the steering of the wheel mode
    eng::Ref<eng::GameObject> mg_btnGas;
    eng::Ref<eng::GameObject> mg_btnBrake;
    eng::Ref<eng::GameObject> mg_cameraArea; ///< where the camera is swiped

    static constexpr float kStartDelay = 3.0f; ///< after the scene starts
    static constexpr float kAfterTutorialDelay = 1.0f;

    void TutorialStart();
    void endtutorial();
    void EndTutorial();
    void RemoveTuts();
    void FuelInstruction();
    void TrafficInstructions();

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<TutorialHandler>& t);

private:
    void setText(const std::string& text);
    /// Keeps `finger` on `target` from now on (every frame, as the layout may change).
    void aim(const eng::Ref<eng::Image>& finger, eng::GameObject* target);
    eng::GameObject* steering() const;
    eng::Ref<eng::Image> aimedFinger_;
    eng::Ref<eng::GameObject> aimedAt_;
    void startLevelAfter(float delay);
};

/// Marks the in-level help; it has no behaviour of its own.
class HelpHandlerS : public eng::Component {
public:
    static void reflect(eng::TypeBuilder<HelpHandlerS>&) {}
};

} // namespace game
