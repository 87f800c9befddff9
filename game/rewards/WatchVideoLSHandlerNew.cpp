/*
 * Marks levels as unlocked in the saved level list and passes calls on to the tiles' watch-video
 * buttons. UnlockAfterWin goes through the handler when one is alive and otherwise writes the flag
 * directly, as RecordUnlock needs no instance. Level val uses entry val - 1 in both the saved list
 * and the button vector.
 */
#include "game/rewards/WatchVideoLSHandlerNew.hpp"

#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/rewards/WatchVideoLS.hpp"

namespace game {

void WatchVideoLSHandlerNew::reflect(eng::TypeBuilder<WatchVideoLSHandlerNew>& t) {
    t.field("WatchVideoButtons", &WatchVideoLSHandlerNew::WatchVideoButtons)
        .method<&WatchVideoLSHandlerNew::UpdateStatusOfUnlock>("UpdateStatusOfUnlock")
        .method<&WatchVideoLSHandlerNew::SwitchMasterInt>("SwitchMasterInt");
}

void WatchVideoLSHandlerNew::awake() { _instance = this; }

void WatchVideoLSHandlerNew::RecordUnlock(int val) {
    const std::string& key = StaticVariables::sv_LevelSelectionArray;
    // A list shorter than the level is first lengthened with '0' (locked) flags.
    if (!SavedProgress::WriteFlag(key, val - 1, '1')) return;
    auto& prefs = eng::prefs();
    for (char c : prefs.getString(key)) eng::logInfo("tempString >>> {}", c);
    prefs.save();
}

void WatchVideoLSHandlerNew::UpdateStatusOfUnlock(int val) {
    RecordUnlock(val);
    // VideoLS returns at once unless its button holds a tap, so a win by itself does not count a
    // video down.
    if (val >= 1 && static_cast<std::size_t>(val) <= WatchVideoButtons.size())
        if (WatchVideoLS* button = WatchVideoButtons[static_cast<std::size_t>(val - 1)].get()) button->VideoLS();
    eng::logInfo("check::::{}", eng::prefs().getString(StaticVariables::sv_LevelSelectionArray));
}

void WatchVideoLSHandlerNew::UnlockAfterWin(int val) {
    if (WatchVideoLSHandlerNew* handler = _instance.get()) {
        handler->UpdateStatusOfUnlock(val);
        return;
    }
    // The usual case: the win is played in another scene than the level selection's.
    RecordUnlock(val);
    eng::logInfo("check::::{}", eng::prefs().getString(StaticVariables::sv_LevelSelectionArray));
}

void WatchVideoLSHandlerNew::SwitchMasterInt(int i) {
    // Rejecting values below 2 also keeps i / 2 - 1 from going negative before the unsigned cast;
    // i = 6 gives element 2.
    if (i < 2 || i % 2 != 0) return;
    const auto at = static_cast<std::size_t>(i / 2 - 1);
    if (at >= WatchVideoButtons.size()) return;
    if (WatchVideoLS* button = WatchVideoButtons[at].get()) button->EnableThisButton();
}

} // namespace game
