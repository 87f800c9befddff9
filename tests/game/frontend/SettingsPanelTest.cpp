// The settings panel over a running level (the real scene): each row, worked as the player
// would, stores its setting and changes the game at once.
#include "game/frontend/SettingsPanel.hpp"
#include "engine/audio/AudioModule.hpp"
#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/HoldButton.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/SteeringWheel.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/vehicle/DrivingControls.hpp"
#include "game/Register.hpp"
#include "game/core/Options.hpp"
#include "game/core/Palette.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/PathIndicatorTrigger.hpp"
#include "game/ui/ParkingAid.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using SV = game::StaticVariables;
namespace options = game::options;

// Runs the real level without a window, with a preference file of its own for each test, and hands
// over with the level in play and the settings panel open. The helpers look objects up by path at
// each call.
class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types have to be registered before the scene is loaded, because its components are
        // created from them.
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        SV::reset();
        // The test's name is part of the folder, so tests run side by side in separate processes
        // do not share a preference file. Clearing it first removes what a broken-off run left
        // behind.
        dir =
            std::filesystem::temp_directory_path() /
            ("parkade-settings-panel-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::string err;
        auto content = eng::Content::open(PARKADE_CONTENT_DIR, &err);
        ASSERT_TRUE(content) << err;
        e = std::make_unique<eng::Engine>(content);
        eng::EngineSetup setup;
        setup.prefsPath = (dir / "prefs.dat").string();
        setup.headless = true;
        eng::installStandardModules(*e, setup);
        e->input().setScreenSize({1280, 720});
        // Must come after the modules are installed, which sets up the store, and before
        // loadScene, so the level finds the preference and the selections in place.
        eng::prefs().setInt(SV::sv_ipreftutorial, 1);
        SV::sv_ilevelSelected = 1;
        SV::sv_iselectedCar = 1;
        SV::sv_iThemeNumber = 1;
        ASSERT_TRUE(e->loadScene("Game_Theme_1"));
        // The level needs this time to reach Gameplay; the state is asserted so that a slower
        // start fails here and not in some row later.
        run(4.0f);
        ASSERT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
        panel = find("HUD/Settings/Panel")->getComponent<game::SettingsPanel>();
        ASSERT_NE(panel, nullptr);
        panel->Open();
        run(0.5f);
    }
    void TearDown() override {
        // The engine goes first, while its preference folder still exists. The error_code form of
        // remove_all keeps a failed delete from throwing out of TearDown.
        e.reset();
        SV::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Part frames are dropped: 0.5 s is 30 frames, and 0.02 s would be 1, not 1.2.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) e->frame(1.0 / 60.0);
    }
    eng::GameObject* find(const std::string& path) const { return e->scene().find(path, true); }
    // Gives null for a missing object as well as a missing component, so a caller can check both
    // at once.
    template <class T> T* get(const std::string& path) const {
        eng::GameObject* g = find(path);
        return g ? g->getComponent<T>() : nullptr;
    }
    eng::DrivingControls* controls() const { return get<eng::DrivingControls>("HUD/PlayArea/Controls"); }

    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> e;
    game::SettingsPanel* panel = nullptr;
};

TEST_F(SettingsPanelTest, EachRowIsStoredAndAppliedAtOnce) {
    auto* audio = e->module<eng::AudioModule>();
    ASSERT_NE(audio, nullptr);
    // Read before any row runs, because the sensitivity row is measured against the values the
    // scene was laid out with.
    const float laidWheel = controls()->wheel->maxAngle;
    const float laidRamp = controls()->steerLeft->rampTime;
    const std::string rows = "HUD/Settings/Panel/Rows/";
    struct Row {
        const char* path; ///< under the rows: a slider, a switch or a choice
        int value;        ///< for a slider
        std::string_view key;
        int stored;
        std::function<void()> applied;
    };
    // The rows run in this order on one level and are not undone in between, so later checks see
    // the earlier settings. The starting values are the defaults of an empty store: a switch row
    // flips its default once, which is why some store 1 and others 0.
    const Row table[] = {
        {"MusicRow/Slider", 50, options::kMusicVolume, 50,
         [&] { EXPECT_FLOAT_EQ(audio->busVolume(eng::AudioBus::Music), 0.25f); }},
        {"EffectsRow/Slider", 20, options::kEffectsVolume, 20,
         [&] {
             // The loudness is the square of the slider's share: 20 gives 0.2 * 0.2 = 0.04, and 50
             // gives 0.25. Music is checked again to show that the two buses do not affect each
             // other.
             EXPECT_NEAR(audio->busVolume(eng::AudioBus::Effects), 0.04f, 1e-6f);
             EXPECT_FLOAT_EQ(audio->busVolume(eng::AudioBus::Music), 0.25f);
         }},
        {"SteeringRow/Choices/Wheel", 0, options::kSteering, 0,
         [&] { EXPECT_EQ(controls()->steeringMode, eng::SteeringMode::Wheel); }},
        {"SensitivityRow/Slider", 200, options::kSensitivity, 200,
         [&] {
             // A sensitivity of 200 halves both the wheel's full turn and the buttons' ramp time,
             // so the same movement steers twice as much.
             EXPECT_FLOAT_EQ(controls()->wheel->maxAngle, laidWheel / 2.0f);
             EXPECT_FLOAT_EQ(controls()->steerRight->rampTime, laidRamp / 2.0f);
         }},
        {"SizeRow/Slider", 80, options::kControlSize, 80,
         [&] {
             EXPECT_FLOAT_EQ(find("HUD/PlayArea/Controls/Gas")->transform().localScale().x, 0.8f);
             // The offset from the edge is checked along with the scale, as the control's place
             // must follow its size.
             EXPECT_FLOAT_EQ(get<eng::RectTransform>("HUD/PlayArea/Controls/Gas")->anchoredPosition.x, -24.0f);
         }},
        {"OpacityRow/Slider", 40, options::kControlOpacity, 40,
         [&] {
             EXPECT_FLOAT_EQ(get<eng::CanvasGroup>("HUD/PlayArea/Controls")->alpha, 0.4f);
             EXPECT_FLOAT_EQ(get<eng::CanvasGroup>("HUD/PlayArea/Gears")->alpha, 0.4f);
         }},
        {"LeftHandedRow/Switch", 0, options::kLeftHanded, 1,
         [&] {
             const auto* gas = get<eng::RectTransform>("HUD/PlayArea/Controls/Gas");
             // Mirroring swaps the anchor and the sign of the offset together; an anchor moved
             // alone would put the pedal outside the left edge.
             EXPECT_FLOAT_EQ(gas->anchorMin.x, 0.0f); // the pedals on the left
             EXPECT_GT(gas->anchoredPosition.x, 0.0f);
             EXPECT_FLOAT_EQ(get<eng::RectTransform>("HUD/PlayArea/Controls/Wheel")->anchorMin.x, 1.0f);
             EXPECT_FLOAT_EQ(get<eng::RectTransform>("HUD/PlayArea/Gears")->anchorMin.x, 0.0f);
         }},
        {"CameraRow/Choices/Topdown", 0, options::kCameraView, 1,
         [&] { EXPECT_TRUE(get<eng::ChaseCamera>("Car Camera Rig")->topDown()); }},
        {"AidRow/Switch", 0, options::kParkingAid, 0, [&] { EXPECT_FALSE(game::ParkingAid::IsOn()); }},
        {"ColourRow/Switch", 0, options::kColourBlind, 1,
         [&] {
             auto* gate = get<game::PathIndicatorTrigger>("Levels/Level1/Spot1/Route/1");
             ASSERT_NE(gate, nullptr);
             // The colour checked below is that of an open gate, so the gate has to be open first.
             // Besides the colour, the marks must appear, giving a cue that does not depend on
             // hue.
             ASSERT_TRUE(gate->isOpen());
             const eng::Color c = gate->rend->material.color;
             EXPECT_FLOAT_EQ(c.b, game::Palette::colourBlindSafe().go.b);
             ASSERT_NE(gate->marks(), nullptr);
             EXPECT_TRUE(gate->marks()->activeInHierarchy());
         }},
        {"GhostRow/Switch", 0, options::kGhost, 0, [] {}},
        {"QualityRow/Choices/Low", 0, options::kQuality, 3,
         [] { EXPECT_EQ(options::quality(), options::Quality::Low); }},
        {"FrameCapRow/Choices/Nocap", 0, options::kFrameCap, 0, [] { EXPECT_EQ(options::frameCap(), 0); }},
        {"FullscreenRow/Switch", 0, options::kFullscreen, 1, [] {}}, // no window here: only stored
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.path);
        eng::GameObject* g = find(rows + row.path);
        ASSERT_NE(g, nullptr);
        if (auto* slider = g->getComponent<eng::Slider>()) slider->setValue(static_cast<float>(row.value));
        else g->getComponent<eng::Toggle>()->onSubmit();
        // The fallback of -1 tells a missing key from a stored 0, which several rows expect. It is
        // read before the next frame, so the value must be stored by the input itself; the frame
        // then gives the game its chance to apply it.
        EXPECT_EQ(eng::prefs().getInt(row.key, -1), row.stored);
        e->frame(1.0 / 60.0);
        row.applied();
    }
    // Back in a window: the colour-blind gates go back to green, the controls to the right.
    find(rows + "ColourRow/Switch")->getComponent<eng::Toggle>()->onSubmit();
    find(rows + "LeftHandedRow/Switch")->getComponent<eng::Toggle>()->onSubmit();
    e->frame(1.0 / 60.0);
    auto* gate = get<game::PathIndicatorTrigger>("Levels/Level1/Spot1/Route/1");
    EXPECT_FLOAT_EQ(gate->rend->material.color.g, 1.0f);
    EXPECT_FALSE(gate->marks()->activeInHierarchy());
    EXPECT_FLOAT_EQ(get<eng::RectTransform>("HUD/PlayArea/Controls/Gas")->anchorMin.x, 1.0f);
}

TEST_F(SettingsPanelTest, TheHudsOwnSteeringSwitchIsKeptAndTheControlsNeverGrowOffTheScreenOrOverTheCar) {
    const auto before = controls()->steeringMode;
    controls()->switchSteering();
    e->frame(1.0 / 60.0);
    EXPECT_NE(controls()->steeringMode, before);
    // The HUD button changes the controls directly, so this makes sure the choice also reaches the
    // stored option and the two stay in step.
    EXPECT_EQ(options::read(options::kSteering), static_cast<int>(controls()->steeringMode));

    // Asks for one and a half times the size, more than either screen shape below can hold, so the
    // limit decides the scale.
    options::write(options::kControlSize, 150);
    e->input().setScreenSize({720, 1280}); // portrait: no room to grow them
    run(0.1f);
    EXPECT_LT(find("HUD/PlayArea/Gears")->transform().localScale().x, 1.1f);
    EXPECT_EQ(panel->Columns(), 1);
    e->input().setScreenSize({1280, 720});
    run(0.1f);
    EXPECT_EQ(panel->Columns(), 2);
    // The gear column (542 up) stops below the pause and view buttons at the top.
    EXPECT_NEAR(find("HUD/PlayArea/Gears")->transform().localScale().x, (720.0f - 130.0f) / 542.0f, 1e-4f);

    panel->Close();
    // The close takes time, and what is switched off at the end is the panel's parent,
    // HUD/Settings.
    run(0.5f);
    EXPECT_FALSE(find("HUD/Settings")->activeSelf());
}

} // namespace
