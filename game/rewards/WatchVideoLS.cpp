// The saved watch-video list holds one count per button, each followed by ',' once it has
// been written here ("3,3,2,3,"). It is read as whole numbers and written back whole, so a
// count of two digits or an odd entry never shifts the others; a damaged entry reads as
// the default count, a negative one as 0. A level's flag is only ever raised here: the
// last video sets it to '1', a count above 0 leaves it as it is.
#include "game/rewards/WatchVideoLS.hpp"

#include "engine/render/TextMesh.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/frontend/CarSelectionUIHandler.hpp"
#include "game/frontend/LevelCarousel.hpp"
#include "game/frontend/LevelSelectionManager.hpp"
#include "game/frontend/SelectedLevel.hpp"
#include "game/rewards/AdManager.hpp"

#include <charconv>

namespace game {

namespace {
using SV = StaticVariables;

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t cut = s.find(',', from);
        out.push_back(s.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        if (cut == std::string::npos) break;
        from = cut + 1;
    }
    return out;
}
} // namespace

void WatchVideoLS::reflect(eng::TypeBuilder<WatchVideoLS>& t) {
    t.field("Index", &WatchVideoLS::Index)
        .field("VideoText", &WatchVideoLS::VideoText)
        .field("selectedLevelRef", &WatchVideoLS::selectedLevelRef)
        .method<&WatchVideoLS::VideoLS>("VideoLS")
        .method<&WatchVideoLS::EnableThisButton>("EnableThisButton");
}

std::string WatchVideoLS::Caption(int count) { return "Watch  " + std::to_string(count) + "  Videos \n   To Unlock"; }

std::vector<int> WatchVideoLS::ReadCounts(std::size_t atLeast) {
    const std::string stored = eng::prefs().getString(SV::sv_LevelSelectionWatchVideoArray);
    std::vector<std::string> pieces = split(stored);
    if (!pieces.empty() && pieces.back().empty()) pieces.pop_back(); // after the last ','
    std::vector<int> counts;
    counts.reserve(std::max(pieces.size(), atLeast));
    bool mended = false;
    for (const std::string& piece : pieces) {
        int n = 0;
        const char* end = piece.data() + piece.size();
        const auto [at, error] = std::from_chars(piece.data(), end, n);
        if (piece.empty() || error != std::errc{} || at != end) {
            n = kDefaultCount;
            mended = true;
        } else if (n < 0) {
            n = 0;
            mended = true;
        }
        counts.push_back(n);
    }
    if (counts.size() < atLeast) {
        mended = mended || !stored.empty();
        counts.resize(atLeast, kDefaultCount);
    }
    // Every button reads the list; a damaged one is told once.
    static std::string told;
    if (mended && stored != told) {
        told = stored;
        eng::logWarning("watch-video list \"{}\" read as \"{}\"", stored, WriteCounts(counts));
    }
    return counts;
}

std::string WatchVideoLS::WriteCounts(const std::vector<int>& counts) {
    std::string out;
    for (int n : counts) out += std::to_string(n) + ',';
    return out;
}

void WatchVideoLS::start() {
    transform().setLocalScale(glm::vec3(0.0f)); // hidden until revealed
    Splitter = split(eng::prefs().getString(SV::sv_LevelSelectionWatchVideoArray));
    if (Index < 0) {
        eng::logError("watch-video button \"{}\" has no entry {}; it stays off", gameObject().name(), Index);
        gameObject().setActive(false);
        return;
    }
    currentValue = ReadCounts(static_cast<std::size_t>(Index) + 1)[static_cast<std::size_t>(Index)];
    ShowCaption();
    if (currentValue <= 0) {
        gameObject().setActive(false);
        if (SelectedLevel* tile = selectedLevelRef.get()) tile->ValidationOfUnlock();
    }
}

void WatchVideoLS::ShowCaption() {
    if (eng::TextMesh* caption = VideoText.get()) caption->text = Caption(currentValue);
}

void WatchVideoLS::Notice(const std::string& text) const {
    if (LevelSelectionManager* screen = LevelSelectionManager::staticscript.get()) screen->ShowMessage(text);
}

void WatchVideoLS::EnableThisButton() {
    eng::Transform& t = transform();
    if (t.localScale().x >= 1.0f) return;
    eng::tween::kill(t);
    eng::tween::scale(t, glm::vec3(1.0f), 0.35f).setEase(eng::Ease::OutBack);
}

void WatchVideoLS::onTap() {
    if (StaticVariables::enum_MenuState == e_MenuState::None) return; // the screen is still coming in
    isClicked = true;
    if (currentValue <= 0) {
        UnlockTile();
        return;
    }
    if (waiting_) return;
    const SelectedLevel* tile = selectedLevelRef.get();
    AdManager* ads = AdManager::Instance();
    const bool playing =
        ads && ads->RequestRewarded("level " + std::to_string(tile ? tile->CurrentLevel : 0) + " video",
                                    [self = eng::Ref<WatchVideoLS>(this)](bool watched) {
                                        WatchVideoLS* button = self.get();
                                        if (!button) return;
                                        button->waiting_ = false;
                                        if (watched) button->VideoLS();
                                        else button->Notice("Watch the whole video to count it");
                                        button->isClicked = false;
                                    });
    if (playing) {
        waiting_ = true;
    } else {
        isClicked = false;
        Notice(CarSelectionUIHandler::kNoVideoMessage);
    }
}

void WatchVideoLS::onPointerExit(const eng::PointerEvent&) {
    if (!waiting_) isClicked = false; // a tap whose video is playing keeps its claim
}

void WatchVideoLS::VideoLS() {
    if (!isClicked) return;
    if (currentValue <= 0) {
        UnlockTile();
        return;
    }
    --currentValue;
    ShowCaption();
    const auto at = static_cast<std::size_t>(Index);
    if (Splitter.size() <= at) Splitter.resize(at + 1);
    Splitter[at] = std::to_string(currentValue);

    auto& prefs = eng::prefs();
    std::vector<int> counts = ReadCounts(at + 1);
    counts[at] = currentValue;
    prefs.setString(SV::sv_LevelSelectionWatchVideoArray, WriteCounts(counts));
    const SelectedLevel* tile = selectedLevelRef.get();
    if (currentValue == 0 && tile && tile->CurrentLevel >= 1)
        SavedProgress::WriteFlag(SV::sv_LevelSelectionArray, tile->CurrentLevel - 1, '1');
    prefs.save();

    if (currentValue == 0) UnlockTile();
    else
        Notice(currentValue == 1 ? std::string("1 more video to unlock this level")
                                 : fmt::format("{} more videos to unlock this level", currentValue));
}

void WatchVideoLS::UnlockTile() {
    SelectedLevel* tile = selectedLevelRef.get();
    if (tile) {
        // Flag and progress together, so the tile both lights up and takes taps.
        if (tile->CurrentLevel >= 1 &&
            SavedProgress::ReadFlag(SV::sv_LevelSelectionArray, tile->CurrentLevel - 1) != '1')
            SavedProgress::WriteFlag(SV::sv_LevelSelectionArray, tile->CurrentLevel - 1, '1');
        tile->UnLockThisLevel();
        Notice(fmt::format("LEVEL {} UNLOCKED!", tile->CurrentLevel));
    }
    // The tile lights up at once rather than on the carousel's next look at the progress.
    if (LevelCarousel* carousel = LevelCarousel::Instance.get())
        carousel->DimLockedTiles(SavedProgress::ReadProgress());
    gameObject().setActive(false);
}

} // namespace game
