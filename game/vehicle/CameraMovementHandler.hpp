#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Rect.hpp"

#include <glm/vec3.hpp>

#include <cstdint>

namespace game {

enum class CAMERA_MODE : std::int32_t { FreeHand = 0, Static = 1 };

/// A free orbit camera on a pivot whose child holds the camera: one finger in the middle
/// band of the screen (full width, the middle two thirds of the height) turns it, two
/// fingers pinch the main camera's field of view, and the static mode freezes it. It
/// turns the other way from the gameplay orbit, and a finger held still after a drag
/// keeps it turning at the last rate. A finger that went down on a widget (a button in
/// the band) leaves it alone.
class CameraMovementHandler : public eng::Component {
public:
    CAMERA_MODE CameraMode = CAMERA_MODE::FreeHand;
    glm::vec3 eulerAngle{0.0f};
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xDiff = 0.0f;
    float yDiff = 0.0f;
    float response = 0.1f;
    float yMinLimit = 10.0f;
    float yMaxLimit = 80.0f;
    float fieldOfView = 60.0f; ///< the working field of view, from the main camera at start
    float zoomMinimum = 25.0f;
    float zoomMaximum = 75.0f;
    float zoomResponse = 0.1f; ///< degrees of field of view per pixel of pinch
    float diffInMag = 0.0f;    ///< the current zoom rate
    eng::Rect TouchLimit;      ///< the band, screen pixels
    float RightLimit = 0.0f;
    float UpLimit = 0.0f;
    bool isSingleTouchEnabled = false;
    bool isMultiTouchEnabled = false;
    glm::vec3 initialPos{0.0f}; ///< the finger at the last frame of one-finger turning

    /// The scene's free orbit camera, looked up in the scene when the slot is empty.
    static CameraMovementHandler* Instance();

    /// The band for a screen of this size.
    void SetTouchLimits(float width, float height);
    /// Takes the working angles and field of view from the pivot and the main camera now,
    /// with the rates at rest (when the orbit is handed a view it did not make).
    void TakeCurrentView();
    void RotateStep();

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<CameraMovementHandler>& t);

private:
    static inline eng::Ref<CameraMovementHandler> instance_;
    bool inBand(float x, float y) const;
    bool onWidget(int fingerId) const;
    float screenWidth_ = 0.0f, screenHeight_ = 0.0f;
};

} // namespace game
