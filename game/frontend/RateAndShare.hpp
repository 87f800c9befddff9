#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace game {

/// The buttons of the rate and share pop-ups; rating itself belongs to the advertising
/// manager.
class RateAndShare : public eng::Component {
public:
    void InputRecieved(std::string inputName);

    static void reflect(eng::TypeBuilder<RateAndShare>& t);
};

} // namespace game
