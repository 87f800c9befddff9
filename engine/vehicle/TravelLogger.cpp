/*
 * Compares the distance from the start position with the steps already logged, so coming back logs
 * nothing and one fast move can log several lines.
 */
#include "engine/vehicle/TravelLogger.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"

#include <glm/geometric.hpp>

#include <cmath>

namespace eng {

void TravelLogger::start() { origin_ = transform().position(); }

void TravelLogger::fixedUpdate() {
    // The negated test turns away NaN as well.
    if (!(step > 0.0f)) return;
    float d = glm::length(transform().position() - origin_);
    int reached = static_cast<int>(std::floor(d / step));
    while (reported_ < reached) {
        ++reported_;
        logInfo("{} travelled {} m", gameObject().name(), static_cast<double>(static_cast<float>(reported_) * step));
    }
}

} // namespace eng
