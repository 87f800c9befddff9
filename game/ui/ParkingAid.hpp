#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <cstdint>
#include <string>

namespace eng {
class Image;
}

namespace game {

class ParkingLinesGlow;

/// The live parking aid on the HUD: while the car stands inside the current spot's trigger,
/// four lights around a small car show which parking rays see their markers, and the bay's
/// painted lines glow. The player can switch it off; a save without the setting has it on.
/// With the colour-blind-safe palette the lights are sky blue with a tick or orange with a
/// cross.
class ParkingAid : public eng::Component {
public:
    static inline const std::string kPrefKey = "opt_parkingAid";

    eng::Ref<eng::GameObject> mg_lights; ///< the car and its four lights, shown while inside
    eng::Ref<eng::Image> mImg_front;
    eng::Ref<eng::Image> mImg_back;
    eng::Ref<eng::Image> mImg_left;
    eng::Ref<eng::Image> mImg_right;
    eng::Color mc_seen{0.25f, 0.9f, 0.35f, 1.0f};
    eng::Color mc_missed{0.95f, 0.28f, 0.22f, 1.0f};

    /// The player's setting: on unless it was switched off.
    static bool IsOn();
    static void SetOn(bool on);

    void awake() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<ParkingAid>& t);

private:
    void showLights(bool on);
    void glow(ParkingLinesGlow* lines);
    eng::Ref<ParkingLinesGlow> glowing_;
    bool lightsShown_ = true;
    bool lightsKnown_ = false;
    std::string sprites_[4];    ///< the lights' own sprites, for the standard palette
    std::uint64_t palette_ = 0; ///< the settings revision the glow was coloured at
};

} // namespace game
