#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>
#include <vector>

namespace eng {
class TextMesh;
}

namespace game {

class SelectedLevel;

/// The watch-video button of a locked level tile: its caption tells how many videos are
/// still needed. A tap asks for a video; a video watched to its end counts one down, and
/// the last one unlocks the tile's level. The counts live in the saved watch-video list,
/// entry `Index` for this button.
class WatchVideoLS : public eng::Component {
public:
    int Index = 0;
    eng::Ref<eng::TextMesh> VideoText;
    eng::Ref<SelectedLevel> selectedLevelRef;

    /// The count of a button that the saved list does not hold (a fresh install).
    static constexpr int kDefaultCount = 3;

    void VideoLS();
    void EnableThisButton();
    int currentValueIs() const { return currentValue; }
    bool isClickedIs() const { return isClicked; }

    static std::string Caption(int count);
    /// The saved watch-video list as counts, at least `atLeast` of them: an entry that is
    /// missing, empty or not a whole number reads as the default count and a negative one
    /// as 0 (logged once per list). The trailing empty entry after the last ',' is no entry.
    static std::vector<int> ReadCounts(std::size_t atLeast);
    /// Every count followed by ',' (the stored form).
    static std::string WriteCounts(const std::vector<int>& counts);

    void start() override;
    void onTap() override;
    void onPointerExit(const eng::PointerEvent& e) override;

    static void reflect(eng::TypeBuilder<WatchVideoLS>& t);

private:
    void UnlockTile();
    void ShowCaption();
    void Notice(const std::string& text) const;

    bool isClicked = false;
    std::vector<std::string> Splitter;
    int currentValue = 0;
    bool waiting_ = false; ///< a video asked for by this button has not ended yet
};

} // namespace game
