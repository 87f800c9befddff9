#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The showroom screen controller.
class CarSelectionUIHandler : public eng::Component {
public:
    static inline eng::Ref<CarSelectionUIHandler> staticscript;

    void BuyVehicle(int index);
    void UpdateMoneyText();

    static void reflect(eng::TypeBuilder<CarSelectionUIHandler>& t);
};

} // namespace game
