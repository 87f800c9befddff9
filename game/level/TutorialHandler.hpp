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

    static constexpr float kStartDelay = 3.0f;      ///< after the scene starts
    static constexpr float kAfterTutorialDelay = 1.0f;

    void TutorialStart();
    void endtutorial();
    void EndTutorial();
    void RemoveTuts();
    void FuelInstruction();
    void TrafficInstructions();

    void start() override;

    static void reflect(eng::TypeBuilder<TutorialHandler>& t);

private:
    void setText(const std::string& text);
    void startLevelAfter(float delay);
};

/// Marks the in-level help; it has no behaviour of its own.
class HelpHandlerS : public eng::Component {
public:
    static void reflect(eng::TypeBuilder<HelpHandlerS>&) {}
};

} // namespace game
