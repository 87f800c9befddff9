#pragma once

// What the two touch orbits share: a pivot's yaw that accumulates without limit, a pitch
// held between two limits, and no roll.

#include <glm/vec3.hpp>

#include <string_view>

namespace eng {
class Transform;
}

namespace game::orbit {

/// Swaps pitch limits given upside down (logged, naming the pivot); true if it did.
bool orderLimits(float& yMinLimit, float& yMaxLimit, std::string_view pivot);

/// One rotation step of `pivot`: copies its local angles into `eulerAngle`, then sets
/// pitch = the current pitch - yOffset within the limits, yaw += xOffset, roll 0. The
/// pitch is read back in 0..360, so a pivot tilted above the horizon clamps to the upper
/// limit. Rates that are not finite are dropped (set to 0) and the pivot keeps its pose.
void rotateStep(eng::Transform& pivot, glm::vec3& eulerAngle, float& xOffset, float& yOffset, float yMinLimit,
                float yMaxLimit);

} // namespace game::orbit
