#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The showroom camera.
class CameraHandler : public eng::Component {
public:
    static inline eng::Ref<CameraHandler> staticscript;
    int mi_carIndex = 1;

    void NextCar();
    void PrevCar();
    int CarSelected();

    static void reflect(eng::TypeBuilder<CameraHandler>& t);
};

} // namespace game
