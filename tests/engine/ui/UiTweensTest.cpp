/*
 * Runs tweens on a widget's rect, image and canvas group at once and checks them halfway, at their
 * ends and after a kill. installTween() has to come before the first tween, and only frame() moves
 * the tweens on.
 */
#include "UiFixture.hpp"

#include "engine/ui/UiTweens.hpp"

namespace {

class UiTweens : public uitest::UiTest {};

TEST_F(UiTweens, WidgetTweensReachTheirEnds) {
    eng::installTween(engine, {});
    auto& w = widget("Panel", {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* rect = w.getComponent<eng::RectTransform>();
    auto* img = w.getComponent<eng::Image>();
    auto& group = w.addComponent<eng::CanvasGroup>();
    img->fillAmount = 0.0f;
    eng::tween::anchorPos(*rect, {300, -40}, 1.0f);
    eng::tween::size(*rect, {50, 20}, 1.0f);
    eng::tween::fill(*img, 1.0f, 1.0f);
    eng::tween::alpha(*img, 0.0f, 1.0f);
    eng::tween::alpha(group, 0.5f, 1.0f);
    // 30 frames are half of the 1 s tweens, hence 150 of 300 and a fill of 0.5.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(rect->anchoredPosition.x, 150.0f, 5.0f);
    EXPECT_NEAR(img->fillAmount, 0.5f, 0.02f);
    EXPECT_TRUE(eng::tween::isTweening(w));
    // 70 frames in all, past the 60 needed, so the values must stop exactly at their ends.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(300, -40));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(50, 20));
    EXPECT_FLOAT_EQ(img->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(img->color.a, 0.0f);
    EXPECT_FLOAT_EQ(img->color.r, 1.0f); // alpha keeps the colour
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FALSE(eng::tween::isTweening(w));
    // The layout follows the tweened position.
    ui->layout();
    EXPECT_NEAR(rect->screenCenter().x, 640.0f + 300.0f, 0.01f);

    eng::tween::color(*img, eng::Color(1, 0, 0, 1), 0.5f);
    eng::tween::anchorPosY(*rect, 0.0f, 0.5f);
    // Killed before a frame has run: both values stay where they were and do not jump to their
    // targets.
    eng::tween::kill(w);
    frame();
    EXPECT_FLOAT_EQ(img->color.g, 1.0f);
    EXPECT_EQ(rect->anchoredPosition.y, -40.0f);
}

} // namespace
