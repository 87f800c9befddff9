// The camera view button: the button and C switch between the chase and the top-down view,
// the choice is saved, and the next level starts in it.
#include "game/level/LevelFixture.hpp"

#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "game/core/Options.hpp"
#include "game/vehicle/CameraViewToggle.hpp"

namespace {

using game::CameraViewToggle;

class CameraViewToggleTest : public leveltest::LevelFixture {
protected:
    /// A level's rig and its view button, as a freshly loaded level has them.
    void level() {
        e.resetScene();
        eng::GameObject& car = e.scene().createObject("Car");
        eng::GameObject& rig = e.scene().createObject("Car Camera Rig");
        chase = &rig.addComponent<eng::ChaseCamera>();
        chase->setTarget(&car);
        eng::GameObject& cam = e.scene().createObject("Main Camera", &rig.transform());
        cam.transform().setLocalPosition({0, 3, -8});
        cam.addComponent<eng::Camera>();
        eng::GameObject& view = e.scene().createObject("ViewButton");
        view.setActive(false);
        button = &view.addComponent<eng::Button>();
        eng::GameObject& label = e.scene().createObject("Label", &view.transform());
        toggle = &view.addComponent<CameraViewToggle>();
        toggle->mtext_label = &label.addComponent<eng::Text>();
        view.setActive(true);
        e.frame(0.02);
    }
    void pressC() {
        e.input().queueKey(eng::Key::C, true);
        e.frame(0.02);
        e.input().queueKey(eng::Key::C, false);
        e.frame(0.02);
    }
    std::string label() const { return toggle->mtext_label->text; }

    eng::ChaseCamera* chase = nullptr;
    eng::Button* button = nullptr;
    CameraViewToggle* toggle = nullptr;
};

TEST_F(CameraViewToggleTest, TheButtonAndCSwitchTheViewAndEveryLevelStartsInTheSavedOne) {
    level();
    EXPECT_FALSE(chase->topDown());
    EXPECT_EQ(label(), "CHASE");
    EXPECT_FALSE(eng::prefs().hasKey(CameraViewToggle::kPrefKey));

    toggle->ToggleView();
    EXPECT_TRUE(chase->topDown());
    EXPECT_EQ(label(), "TOP");
    EXPECT_EQ(eng::prefs().getInt(CameraViewToggle::kPrefKey), 1);
    pressC();
    EXPECT_FALSE(chase->topDown());
    EXPECT_EQ(eng::prefs().getInt(CameraViewToggle::kPrefKey), 0);
    pressC();
    EXPECT_TRUE(chase->topDown());

    // C does nothing where a tap could not reach the button.
    button->interactable = false;
    pressC();
    EXPECT_TRUE(chase->topDown());
    toggle->gameObject().setActive(false);
    pressC();
    EXPECT_TRUE(chase->topDown());

    // The next level starts in the saved view, already in place.
    level();
    EXPECT_TRUE(chase->topDown());
    EXPECT_FLOAT_EQ(chase->topDownBlend(), 1.0f);
    EXPECT_EQ(label(), "TOP");
}

TEST_F(CameraViewToggleTest, AnUnknownSavedViewStartsInTheChaseView) {
    eng::prefs().setInt(CameraViewToggle::kPrefKey, 7);
    game::options::forgetLoggedValues();
    const std::size_t from = eng::Log::lineCount();
    level();
    EXPECT_FALSE(chase->topDown());
    EXPECT_EQ(label(), "CHASE");
    EXPECT_TRUE(eng::Log::contains("opt_cameraView: stored 7 is outside 0..1", from));
}

} // namespace
