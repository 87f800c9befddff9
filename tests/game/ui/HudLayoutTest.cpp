// The level's HUD as the scene file lays it out, landscape and portrait: nothing drawn over
// the middle of the view where the car and the bay are, nothing off the screen, and a
// portrait view that sees as far across as a landscape one.
#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/Register.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/ui/PortraitFieldOfView.hpp"
#include "support/RealGame.hpp"

#include <gtest/gtest.h>

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

using SV = game::StaticVariables;

float acrossDegrees(float verticalFov, float aspect) {
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(verticalFov) * 0.5f) * aspect));
}

// From the reference aspect upwards the vertical angle stays at 60. Below it the angle must open
// until the view across is again about 91.5 degrees, which acrossDegrees() works out independently
// of the function under test.
TEST(PortraitFieldOfViewTest, ANarrowScreenKeepsTheReferenceViewAcrossAndAWideOneItsOwn) {
    const float ref = 16.0f / 9.0f;
    const float across = acrossDegrees(60.0f, ref);
    EXPECT_FLOAT_EQ(game::PortraitFieldOfView::FitFieldOfView(60.0f, ref, ref, 120.0f), 60.0f);
    EXPECT_FLOAT_EQ(game::PortraitFieldOfView::FitFieldOfView(60.0f, 21.0f / 9.0f, ref, 120.0f), 60.0f);
    for (const float aspect : {4.0f / 3.0f, 1.0f, 3.0f / 4.0f, 9.0f / 16.0f}) {
        // The limit is 150 here because 9:16 needs about 122.6 degrees; with the 120 used in the
        // other checks that case would be cut off and see less across.
        const float fov = game::PortraitFieldOfView::FitFieldOfView(60.0f, aspect, ref, 150.0f);
        EXPECT_NEAR(acrossDegrees(fov, aspect), across, 0.01f) << aspect;
    }
    // Keeping the view across at an aspect of 0.2 would take about 158 degrees, so the limit
    // decides.
    EXPECT_FLOAT_EQ(game::PortraitFieldOfView::FitFieldOfView(60.0f, 0.2f, ref, 120.0f), 120.0f); // capped
    EXPECT_FLOAT_EQ(game::PortraitFieldOfView::FitFieldOfView(60.0f, 0.0f, ref, 120.0f),
                    60.0f); // no screen yet
}

struct HudCase {
    glm::vec2 screen;
    bool leftHanded = false;
    int controlSize = 100; ///< the player's control size, %
};

class HudLayoutTest : public ::testing::TestWithParam<HudCase> {};

// Tells whether a widget puts something on the screen: active with all its parents, already laid
// out, and carrying either an enabled image that is not transparent or an enabled, non-empty text.
// A transparent image does not settle it, since the text is still looked at.
bool drawn(const eng::GameObject& g) {
    if (!g.activeInHierarchy()) return false;
    const auto* rect = g.getComponent<eng::RectTransform>();
    if (!rect || !rect->laidOut()) return false;
    if (const auto* image = g.getComponent<eng::Image>(); image && image->enabled() && image->drawColor().a > 0.01f)
        return true;
    const auto* text = g.getComponent<eng::Text>();
    return text && text->enabled() && !text->text.empty();
}

TEST_P(HudLayoutTest, WhileDrivingTheMiddleOfTheViewStaysFreeAndEverythingIsOnScreen) {
    const glm::vec2 screen = GetParam().screen;
    // A folder per case: the cases run side by side.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterised test ends in a slash and the case's index, which would read as a
    // subfolder in the folder name.
    std::replace(name.begin(), name.end(), '/', '-');
    testsupport::RealGame game("hud-layout-" + name);
    ASSERT_TRUE(game.ready());
    {
        eng::Engine& e = game.engine();
        e.input().setScreenSize(screen);
        // The preferences and selections are in place before the scene loads, so that whatever
        // reads them on loading finds this case's values.
        eng::prefs().setInt(SV::sv_ipreftutorial, 1);
        eng::prefs().setInt("opt_leftHanded", GetParam().leftHanded ? 1 : 0);
        eng::prefs().setInt("opt_controlSize", GetParam().controlSize);
        SV::sv_ilevelSelected = 1;
        SV::sv_iselectedCar = 1;
        SV::sv_iThemeNumber = 1;
        ASSERT_TRUE(e.loadScene("Game_Theme_1"));
        // 240 frames make four seconds of game time, after which the level must have reached
        // Gameplay.
        for (int i = 0; i < 60 * 4; ++i) e.frame(1.0 / 60.0);
        ASSERT_EQ(SV::enum_GameState, game::e_GameState::Gameplay);
        // What shows only now and then must keep clear too.
        e.scene().find("HUD/CheckPoint", true)->setActive(true);
        eng::GameObject* warning = e.scene().find("HUD/ParkBetter");
        ASSERT_NE(warning, nullptr);
        warning->transform().setLocalScale(glm::vec3(1.0f));
        e.scene().find("HUD/ParkBetter/Warning")->getComponent<eng::Text>()->text = "Park better\nRear over the line";
        // One more frame lets the layout take in the widgets just shown; drawn() skips a rectangle
        // that has not been laid out.
        e.frame(1.0 / 60.0);

        // Where the car stands and the bay comes into view.
        const eng::Rect middle{screen.x / 3.0f, screen.y * 0.35f, screen.x / 3.0f, screen.y * 0.45f};
        int seen = 0;
        for (eng::RectTransform* rt : e.find("HUD")->getComponentsInChildren<eng::RectTransform>()) {
            const eng::GameObject* g = &rt->gameObject();
            if (!drawn(*g)) continue;
            ++seen;
            const eng::Rect r = rt->screenRect();
            SCOPED_TRACE(g->path());
            // The comparisons are strict, so a widget may touch the edge of the middle. At
            // 1280x720 the middle runs from about 427 to 853 across and from 252 to 576 in y.
            const bool overlaps = r.x < middle.x + middle.width && middle.x < r.x + r.width &&
                                  r.y < middle.y + middle.height && middle.y < r.y + r.height;
            EXPECT_FALSE(overlaps) << r.x << "," << r.y << " " << r.width << "x" << r.height;
            // Half a pixel of slack on each side absorbs rounding in the layout.
            EXPECT_GE(r.x, -0.5f);
            EXPECT_GE(r.y, -0.5f);
            EXPECT_LE(r.x + r.width, screen.x + 0.5f);
            EXPECT_LE(r.y + r.height, screen.y + 0.5f);
        }
        // Without a minimum count the loop would pass on a HUD that draws nothing.
        EXPECT_GT(seen, 10);

        const eng::Camera* cam = eng::Camera::main();
        ASSERT_NE(cam, nullptr);
        // The same horizontal angle is expected for both orientations, so on a 720x1280 screen the
        // camera's vertical angle has to be near 122.6 degrees.
        EXPECT_NEAR(acrossDegrees(cam->fieldOfView, screen.x / screen.y), acrossDegrees(60.0f, 16.0f / 9.0f), 0.5f);
    }
}

// Also as the player may lay the controls out: left-handed, at the largest size.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         ::testing::Values(HudCase{{1280, 720}}, HudCase{{720, 1280}}, HudCase{{1280, 720}, true, 150},
                                           HudCase{{720, 1280}, true, 150}));

} // namespace
