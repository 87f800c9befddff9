#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <glm/vec2.hpp>

#include <string_view>

namespace eng {
class RectTransform;
}

namespace game {

class SlideUI;

/// The settings panel (one prefab, on the menu and over the in-level pause panel): lays
/// its rows out in two columns where the screen is wide enough, else in one, and shrinks
/// the whole panel when even that does not fit. In a level it opens and closes itself
/// (Open, Close); on the menu the menu's controller slides it.
class SettingsPanel : public eng::Component {
public:
    eng::Ref<eng::RectTransform> mt_rows; ///< the rows, laid out top to bottom, column by column
    eng::Ref<eng::GameObject> mg_root;    ///< shown while open in a level (panel and dimmer)
    eng::Ref<SlideUI> script_slide;       ///< the panel's slide, in a level
    glm::vec2 mv_in{0.0f, 0.0f};          ///< where it stands while open, in a level
    glm::vec2 mv_out{0.0f, -1400.0f};     ///< where it rests closed, in a level
    float mf_slideTime = 0.35f;
    float mf_rowHeight = 60.0f;
    float mf_rowGap = 8.0f;
    float mf_columnWidth = 560.0f;
    float mf_columnGap = 24.0f;
    float mf_header = 96.0f;  ///< the title bar's height
    float mf_padding = 20.0f; ///< inside the panel's edges
    float mf_margin = 16.0f;  ///< kept free round the panel on screen

    /// In a level: shows the panel and slides it in.
    void Open();
    /// In a level: slides the panel out and hides it.
    void Close();
    bool IsOpen() const { return open_; }
    /// Rows per column as last laid out (0 before the first layout).
    int Columns() const { return columns_; }
    void Layout();

    /// What a changed setting does at once beyond the scene's own readers (which follow
    /// the settings revision): the volumes to the mixer, fullscreen to the window.
    static void Apply(std::string_view key);

    void update() override;

    static void reflect(eng::TypeBuilder<SettingsPanel>& t);

private:
    eng::Sequence hideAfter(float delay);
    bool open_ = false;
    int columns_ = 0;
};

} // namespace game
