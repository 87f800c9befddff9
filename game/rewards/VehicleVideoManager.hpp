#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The showroom's nine video counters: videos still to watch before a car is the
/// player's. A tap on a watch-video button asks for a video; only a video watched to its
/// end counts one down, and at zero the car on display is unlocked free of charge.
/// Counter N's button sits at the car it belongs to (its VehicleVideoButton says which);
/// it shows while the counter runs and that car is for sale.
class VehicleVideoManager : public eng::Component {
public:
    static inline int count = 0, count2 = 0, count3 = 0, count4 = 0, count5 = 0, count6 = 0, count7 = 0, count8 = 0,
                      count9 = 0; ///< the value last written to counter 1..9
    static inline eng::Ref<VehicleVideoManager> _instance;
    static inline int VideoRewardInt = 0; ///< the watch-video button tapped last, 1..9

    static constexpr int kCounters = 9;

    static void videoCountOne();
    static void videoCountTwo();
    static void videoCountThree();
    static void videoCountFour();
    static void videoCountFive();
    static void videoCountSix();
    static void videoCountSeven();
    static void videoCountEight();
    static void videoCountNine();
    /// Counts one watched video on counter n (1..9); the nine operations above are this.
    static void CountVideo(int n);
    /// The saved counter n (1..9).
    static int Counter(int n);

    /// A tap on watch-video button n: asks for a video whose end counts counter n.
    void WatchVideo(int n);
    /// The car (1-based) button n stands at; 0 when it stands at none.
    int CarOf(int n) const;
    /// Shows each button whose counter runs and whose car is for sale; hides the others.
    void RefreshButtons();

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<VehicleVideoManager>& t);
};

} // namespace game
