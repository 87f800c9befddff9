#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Tween.hpp"

#include <string>

namespace game {

class DailyBonusUIHandler;

/// Keeps the daily streak: when the menu is created it compares today with the date of the
/// previous start and moves the streak on, restarts it or leaves it. It also offers the
/// bonus on the menu: the gift pulses while today's bonus waits, and opens the panel.
class DailyBonusScript : public eng::Component {
public:
    static inline const std::string _dailyBonusStrin = "CheckDailyBonus";
    static inline const std::string _dailyBonusDaysCount = "CheckDailyBonusDays";
    static inline const std::string _dailyBonusClaimed = "IsDailyBonusClaimed";
    /// Today's bonus is still to be claimed; worked out by the streak update.
    static inline bool isDailyBonusAvaliable = false;
    static inline eng::Ref<DailyBonusScript> staticscript;

    eng::Ref<DailyBonusUIHandler> script_dailyBonusUI; ///< the panel, switched off while closed
    eng::Ref<eng::Transform> mt_gift;                  ///< the part of the gift button that pulses
    eng::Ref<eng::GameObject> mg_giftBadge;            ///< the gift's marker, shown while a bonus waits
    float mf_pulseScale = 1.14f;                       ///< the gift's size at the top of a pulse
    float mf_pulseTime = 0.55f;                        ///< seconds of one swell (or one shrink)

    /// The streak update: date, streak day and claimed flag, and whether a bonus waits.
    static void UpdateDailyBonus();
    /// The gift's click: opens the panel on the menu (only while the menu takes input).
    void OpenDailyBonus();
    /// Pulses the gift and shows its marker while a bonus waits; stills it otherwise.
    void ShowGift();

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<DailyBonusScript>& t);

private:
    eng::TweenId pulse_ = 0;
};

} // namespace game
