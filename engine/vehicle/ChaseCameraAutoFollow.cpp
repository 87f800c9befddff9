/*
 * Turns the view behind the car in one step, through the ChaseCamera on the same object; without
 * one it does nothing.
 */
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/vehicle/ChaseCamera.hpp"

namespace eng {

void ChaseCameraAutoFollow::snap() {
    if (auto* chase = gameObject().getComponent<ChaseCamera>()) chase->snapBehind();
}

} // namespace eng
