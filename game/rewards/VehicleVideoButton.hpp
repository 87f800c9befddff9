#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A showroom watch-video button ("watchvideotounlockN"): a tap asks for a video for
/// counter `mi_videoNumber`; `mt_car` is the showroom car the button stands at.
class VehicleVideoButton : public eng::Component {
public:
    int mi_videoNumber = 0; ///< 1..9
    eng::Ref<eng::Transform> mt_car;

    void onTap() override;

    static void reflect(eng::TypeBuilder<VehicleVideoButton>& t);
};

} // namespace game
