#pragma once

#include "engine/render/Ray.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace eng {

template <class T> class TypeBuilder;

/// What a camera clears before it draws.
enum class CameraClear { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

/// A perspective camera looking along its object's +Z. Pure maths apart from drawing,
/// so it works headless (taps on colliders go through screenPointToRay).
///
/// Screen points are pixels of the render target with the origin at the TOP-LEFT, like
/// touches and pointer events; z of worldToScreenPoint is the distance in front of the
/// camera in world units.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f; ///< cameras draw in rising depth order; the highest ends on top
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear clearFlags = CameraClear::SolidColor;
    int cullingMask = -1; ///< bit per layer
    /// Draw distance per layer; 0 means the far plane. Always 32 entries once read.
    std::vector<float> layerCullDistances = std::vector<float>(32, 0.0f);

    static void reflect(TypeBuilder<Camera>& t);

    // ---- the active cameras -------------------------------------------------------
    /// The main camera: the enabled camera on an active object tagged "MainCamera" (the
    /// highest depth among those), else the active camera with the highest depth; nullptr
    /// when there is none. Only cameras of the current engine count.
    static Camera* main();
    /// Every enabled camera on an active object of the current engine, by rising depth
    /// (ties keep the order they were enabled in).
    static std::vector<Camera*> allCameras();

    // ---- size of the target ---------------------------------------------------------
    /// The render target's size in pixels (the engine's screen size).
    glm::vec2 pixelSize() const;
    int pixelWidth() const { return static_cast<int>(pixelSize().x); }
    int pixelHeight() const { return static_cast<int>(pixelSize().y); }
    float aspect() const;

    // ---- matrices -------------------------------------------------------------------
    glm::mat4 viewMatrix() const;       ///< world -> eye (OpenGL convention, eye looks down -Z)
    glm::mat4 projectionMatrix() const; ///< eye -> clip, with this camera's aspect
    glm::mat4 projectionMatrix(float aspect) const;
    glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
    /// The distance beyond which objects of `layer` are not drawn.
    float cullDistanceOf(int layer) const;

    // ---- conversions ----------------------------------------------------------------
    /// World point -> (pixel x, pixel y from the top, distance in front of the camera).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    /// (pixel x, pixel y from the top, distance in front) -> world point.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    /// World point -> (0..1 from the left, 0..1 from the top, distance in front).
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    /// The ray from the camera through a pixel (origin on the near plane).
    Ray screenPointToRay(const glm::vec2& screen) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::uint64_t enableOrder_ = 0;
};

} // namespace eng
