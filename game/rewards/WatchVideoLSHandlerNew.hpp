#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <vector>

namespace game {

class WatchVideoLS;

/// Holds the level tiles' watch-video buttons (element val - 1 for level val) and records
/// a level as unlocked after a win.
class WatchVideoLSHandlerNew : public eng::Component {
public:
    std::vector<eng::Ref<WatchVideoLS>> WatchVideoButtons;
    static inline eng::Ref<WatchVideoLSHandlerNew> _instance;

    void UpdateStatusOfUnlock(int val);
    /// An even i = 2, 4, 6, ... reveals button i / 2 - 1; any other value does nothing.
    void SwitchMasterInt(int i);

    /// After a win, with the won level + 1: marks level val unlocked in the saved level
    /// list, whether or not the level-selection screen is loaded.
    static void UnlockAfterWin(int val);

    void awake() override;

    static void reflect(eng::TypeBuilder<WatchVideoLSHandlerNew>& t);

private:
    static void RecordUnlock(int val);
};

} // namespace game
