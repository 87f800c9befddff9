/*
 * Lays out the settings rows against the canvas size and runs the opening and closing of the panel
 * inside a level. Open and Close flip open_ and hand the movement to the slide component, while
 * hiding is left to a delayed sequence that looks at open_ again when it wakes. Layout runs once
 * on opening and then on each update, so a resized screen or a row switched on or off is picked up
 * on the next frame. Apply needs no panel instance: it passes a changed volume or fullscreen
 * option on to the part that acts on it.
 */
#include "game/frontend/SettingsPanel.hpp"

#include "engine/render/Graphics.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/Options.hpp"
#include "game/ui/ParkingAidSwitch.hpp"
#include "game/ui/SlideUI.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

void SettingsPanel::reflect(eng::TypeBuilder<SettingsPanel>& t) {
    t.field("mt_rows", &SettingsPanel::mt_rows)
        .field("mg_root", &SettingsPanel::mg_root)
        .field("script_slide", &SettingsPanel::script_slide)
        .field("mv_in", &SettingsPanel::mv_in)
        .field("mv_out", &SettingsPanel::mv_out)
        .field("mf_slideTime", &SettingsPanel::mf_slideTime)
        .field("mf_rowHeight", &SettingsPanel::mf_rowHeight)
        .field("mf_rowGap", &SettingsPanel::mf_rowGap)
        .field("mf_columnWidth", &SettingsPanel::mf_columnWidth)
        .field("mf_columnGap", &SettingsPanel::mf_columnGap)
        .field("mf_header", &SettingsPanel::mf_header)
        .field("mf_padding", &SettingsPanel::mf_padding)
        .field("mf_margin", &SettingsPanel::mf_margin)
        .method<&SettingsPanel::Open>("Open")
        .method<&SettingsPanel::Close>("Close");
}

// Only the key comes in and the value is read back from the options, so the new value has to be
// stored before this is called. Keys other than the two volumes and fullscreen do nothing here.
void SettingsPanel::Apply(std::string_view key) {
    if (key == options::kMusicVolume || key == options::kEffectsVolume) SoundManager::ApplyVolumes();
    if (key == options::kFullscreen) {
        eng::Engine* e = eng::Engine::currentOrNull();
        const bool on = options::on(options::kFullscreen);
        if (e && !eng::setFullscreen(*e, on))
            eng::logInfo("fullscreen {}: takes effect with a window", on ? "on" : "off");
    }
}

void SettingsPanel::Open() {
    if (eng::GameObject* root = mg_root.get()) root->setActive(true);
    gameObject().setActive(true);
    open_ = true;
    // Laid out before the slide starts, so the panel already has its size and scale for the
    // current screen when it begins to move.
    Layout();
    if (SlideUI* slide = script_slide.get()) {
        slide->MoveCanvasElement(mv_out);
        slide->SetSlideValue(mf_slideTime, 0.0f, {mv_in.x, mv_in.y, 0.0f});
    }
    eng::logInfo("settings open");
}

void SettingsPanel::Close() {
    // A second Close while already closed returns here and starts no further slide or hide.
    if (!open_) return;
    open_ = false;
    if (SlideUI* slide = script_slide.get()) slide->SetSlideValue(mf_slideTime, 0.0f, {mv_out.x, mv_out.y, 0.0f});
    eng::logInfo("settings closed");
    // The pause panel under the settings has its own sound and parking-aid buttons.
    for (eng::GameObject* g : engine().scene().allObjects()) {
        if (!g->activeInHierarchy()) continue;
        if (auto* sound = g->getComponent<AudioManager>()) sound->checkButtonshow();
        if (auto* aid = g->getComponent<ParkingAidSwitch>()) aid->ShowState();
    }
    // The wait equals the slide time, so the root stays active while the panel moves out.
    startSequence(hideAfter(mf_slideTime));
}

eng::Sequence SettingsPanel::hideAfter(float delay) {
    co_await eng::wait(delay);
    // With a slide of 0.35 s, a panel closed and then opened again 0.2 s later finds open_ true
    // here and stays visible.
    if (open_) co_return; // opened again meanwhile
    if (eng::GameObject* root = mg_root.get()) root->setActive(false);
}

void SettingsPanel::update() { Layout(); }

// Column by column, top to bottom, so rows that belong together stay together.
void SettingsPanel::Layout() {
    auto* panel = gameObject().getComponent<eng::RectTransform>();
    eng::RectTransform* rows = mt_rows.get();
    const eng::Canvas* canvas = gameObject().getComponentInParent<eng::Canvas>();
    if (!panel || !rows || !canvas) return;
    std::vector<eng::RectTransform*> shown;
    // Rows switched off are left out of the count and the placing, so they leave no hole in the
    // column.
    for (eng::Transform* child : rows->transform().children())
        if (child->gameObject().activeSelf())
            if (auto* r = child->gameObject().getComponent<eng::RectTransform>()) shown.push_back(r);
    const glm::vec2 screen = canvas->size();
    if (shown.empty() || screen.x <= 0.0f || screen.y <= 0.0f) return;
    const float room = screen.x - 2.0f * mf_margin;
    // With the default sizes this is 2 * 560 + 24 + 2 * 20 = 1184, so two columns need a canvas at
    // least 1216 wide once both margins of 16 are added.
    const float twoWide = 2.0f * mf_columnWidth + mf_columnGap + 2.0f * mf_padding;
    columns_ = room >= twoWide ? 2 : 1;
    const int n = static_cast<int>(shown.size());
    // Rounds up, so 7 rows in two columns give 4 and 3. At least one row is shown here, which
    // keeps the divisor in the loop below from being zero.
    const int perColumn = (n + columns_ - 1) / columns_;
    // Each row brings a gap and the last one is taken off again: 4 rows by default give 96 + 40 +
    // 4 * 68 - 8 = 400 high.
    const glm::vec2 size{static_cast<float>(columns_) * mf_columnWidth +
                             static_cast<float>(columns_ - 1) * mf_columnGap + 2.0f * mf_padding,
                         mf_header + 2.0f * mf_padding + static_cast<float>(perColumn) * (mf_rowHeight + mf_rowGap) -
                             mf_rowGap};
    panel->sizeDelta = size;
    // The 1 caps the scale, so a large screen does not enlarge the panel. A panel 400 high on a
    // canvas 300 high gets 268 / 400 = 0.67.
    const float fit = std::min({1.0f, (screen.x - 2.0f * mf_margin) / size.x, (screen.y - 2.0f * mf_margin) / size.y});
    transform().setLocalScale({fit, fit, 1.0f});
    // Stretched over the whole panel, so the row positions below count from the panel's own top
    // left corner.
    rows->anchorMin = {0.0f, 0.0f};
    rows->anchorMax = {1.0f, 1.0f};
    rows->pivot = {0.5f, 0.5f};
    rows->anchoredPosition = {0.0f, 0.0f};
    rows->sizeDelta = {0.0f, 0.0f};
    for (int i = 0; i < n; ++i) {
        eng::RectTransform* r = shown[static_cast<std::size_t>(i)];
        // With 4 rows per column, i = 5 lands in column 1, row 1: by default x = 20 + 584 = 604
        // and y = -116 - 68 = -184, negative being downwards.
        const int column = i / perColumn, row = i % perColumn;
        r->anchorMin = r->anchorMax = {0.0f, 1.0f};
        r->pivot = {0.0f, 1.0f};
        r->sizeDelta = {mf_columnWidth, mf_rowHeight};
        r->anchoredPosition = {mf_padding + static_cast<float>(column) * (mf_columnWidth + mf_columnGap),
                               -(mf_header + mf_padding) - static_cast<float>(row) * (mf_rowHeight + mf_rowGap)};
    }
}

} // namespace game
