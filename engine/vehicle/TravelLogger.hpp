#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace eng {

/// A development aid for scripted runs: logs "NAME travelled N m" each time its object
/// gets another `step` metres (straight line) away from where it started.
class TravelLogger final : public Component {
public:
    static void reflect(TypeBuilder<TravelLogger>& t) { t.field("step", &TravelLogger::step); }

    float step = 1.0f;

    void start() override;
    void fixedUpdate() override;

private:
    glm::vec3 origin_{0.0f};
    int reported_ = 0;
};

} // namespace eng
