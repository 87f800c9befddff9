#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class Image;
class Text;
} // namespace eng

namespace game {

/// The parking aid's on/off button (settings panel, pause panel): flips the saved setting
/// and shows it as it stands.
class ParkingAidSwitch : public eng::Component {
public:
    eng::Ref<eng::Text> mtext_state; ///< "ON" or "OFF"
    eng::Ref<eng::Image> mImg_state; ///< optional: tinted by the state

    void AidClick();
    void ShowState();

    void onEnable() override;

    static void reflect(eng::TypeBuilder<ParkingAidSwitch>& t);
};

} // namespace game
