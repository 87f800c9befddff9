#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

namespace eng {
class Camera;
}

namespace game {

class CameraHandler;
class CameraMovementHandler;

/// Lends the showroom's view to the free orbit on this pivot while the showroom camera
/// stands at a car: the pivot moves to that car and its own camera takes over exactly
/// where the showroom camera looks, so the player may turn the view around the car and
/// pinch to zoom. When the player pages on (or anything else takes the showroom out of
/// its car view) the orbit freezes and swings back round the car to where it took over,
/// following the showroom camera as that starts to glide, and hands the view back; the
/// showroom camera's glides are never touched. The orbit camera keeps out of the
/// neighbouring cars by moving in toward the car in view.
class ShowroomOrbit : public eng::Component {
public:
    eng::Ref<CameraMovementHandler> script_orbit; ///< the free orbit on this pivot; found when empty
    eng::Ref<eng::Camera> mc_orbitCamera;         ///< the camera below the pivot; found when empty
    float mf_pivotHeight = 0.8f;                  ///< m above the car's base the view turns around
    float mf_returnTime = 0.35f;                  ///< s to swing back onto the showroom camera
    float mf_carClearance = 3.0f;                 ///< m kept from the other cars' centres below mf_carHeight
    float mf_carHeight = 3.5f;                    ///< m: above this the view may pass over the other cars

    /// The orbit camera draws (turning, or easing back).
    bool Orbiting() const { return phase_ != Phase::Idle; }

    void start() override;
    void lateUpdate() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<ShowroomOrbit>& t);

private:
    enum class Phase { Idle, Turning, Returning };
    bool standing(const CameraHandler& showroom) const;
    eng::Camera* showroomCamera(const CameraHandler& showroom) const;
    void begin(CameraHandler& showroom);
    void keepClearOfCars(const CameraHandler& showroom);
    void swingBack(const CameraHandler& showroom, eng::Camera& showroomCam, float dt);
    void handBack();

    Phase phase_ = Phase::Idle;
    eng::Ref<eng::Camera> lent_; ///< the showroom camera while the orbit camera draws
    int car_ = 0;                ///< the car the view turns around, 1-based
    glm::vec3 restLocal_{0.0f};  ///< the orbit camera's place below the pivot when it took over
    glm::vec3 restAngles_{0.0f}; ///< the pivot's angles then
    glm::vec3 spot_{0.0f};       ///< where the showroom camera stood then
    glm::vec3 fromAngles_{0.0f}; ///< the pivot's angles when the swing back began
    float fromFov_ = 60.0f;
    float returned_ = 0.0f;
};

} // namespace game
