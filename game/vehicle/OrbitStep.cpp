/*
 * Sorts pitch limits and turns a pivot by one step, writing through references so that corrected
 * limits, zeroed rates and angles reach the caller.
 */
#include "game/vehicle/OrbitStep.hpp"

#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game::orbit {

bool orderLimits(float& yMinLimit, float& yMaxLimit, std::string_view pivot) {
    if (!(yMinLimit > yMaxLimit)) return false;
    eng::logWarning("camera orbit on \"{}\": pitch limits {} > {} are upside down; using {} to {}", pivot, yMinLimit,
                    yMaxLimit, yMaxLimit, yMinLimit);
    std::swap(yMinLimit, yMaxLimit);
    return true;
}

void rotateStep(eng::Transform& pivot, glm::vec3& eulerAngle, float& xOffset, float& yOffset, float yMinLimit,
                float yMaxLimit) {
    // A NaN or infinite rate would enter the stored angles and be read back by the next step.
    if (!std::isfinite(xOffset) || !std::isfinite(yOffset)) {
        xOffset = 0.0f;
        yOffset = 0.0f;
        return;
    }
    eulerAngle = pivot.localEulerAngles();
    // std::clamp needs lo <= hi, so limits that never went through orderLimits work too.
    const float lo = std::min(yMinLimit, yMaxLimit);
    const float hi = std::max(yMinLimit, yMaxLimit);
    const float pitch = std::clamp(eulerAngle.x - yOffset, lo, hi);
    eulerAngle.y += xOffset;
    pivot.setLocalEulerAngles({pitch, eulerAngle.y, 0.0f});
}

} // namespace game::orbit
