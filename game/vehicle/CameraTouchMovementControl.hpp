#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace eng {
struct Touch;
}

namespace game {

/// The gameplay orbit, on the pivot of the camera rig: a finger that went down on the
/// touch area turns the view around the car while other fingers drive. The turning rate
/// follows the finger and dies away, which gives the view a little inertia. Once a result
/// panel shows, the view swings slowly around the car and settles at the lower pitch.
class CameraTouchMovementControl : public eng::Component {
public:
    static inline eng::Ref<CameraTouchMovementControl> Instance;

    glm::vec3 eulerAngle{0.0f}; ///< working copy of the pivot's angles; y carries the yaw
    float xOffset = 0.0f;       ///< yaw rate, degrees per rotation step
    float yOffset = 0.0f;       ///< pitch rate, degrees per rotation step
    float xDiff = 0.0f;         ///< the last finger motion, pixels
    float yDiff = 0.0f;
    float response = 0.1f; ///< degrees of rate per pixel of finger motion
    float yMinLimit = 10.0f;
    float yMaxLimit = 80.0f;
    std::int32_t rotationFingerId = -1; ///< the finger turning the view, -1 none
    glm::vec2 rotationRef{0.0f};        ///< where it was last frame
    std::int32_t positionFingerId = -1; ///< the last other finger that went down
    glm::vec2 positionRef{0.0f};
    bool StoreFingerID = true;      ///< no finger turns the view
    bool LevelFailRoateCam = false; ///< the automatic orbit after a win or a loss
    float f_PosLerpSpeed = 2.0f;    ///< rate at which the pivot eases back onto the rig

    static constexpr float kRateFadeYaw = 0.95f;
    static constexpr float kRateFadePitch = 0.9f;
    static constexpr float kAutoDiff = 3.0f;
    /// Layers drawn only within kNearLayerDistance (the far plane for the others).
    static constexpr int kNearLayers[] = {13, 19, 28};
    static constexpr float kNearLayerDistance = 50.0f;
    /// The chase camera leaves the view alone this long after the turning finger moved.
    static constexpr float kViewHoldSeconds = 0.75f;

    /// One step of the pivot's angles: the pitch less yOffset within the limits, the yaw
    /// plus xOffset, no roll.
    void RotateStep();

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<CameraTouchMovementControl>& t);

private:
    void checkLimits();
    void setDrawDistances();
    void autoOrbit();
    void touchOrbit();
    void turnBy(const eng::Touch& touch);
    bool wentDownOnTouchArea(const eng::Touch& touch) const;
    void holdChaseView();
    bool resultPanelShown() const;

    bool loggedPosition_ = false; ///< "Controls Pressed" written for the position finger
};

} // namespace game
