#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace eng {

class ChaseCameraAutoFollow;
class Collider;

/// Sits on the camera rig ("Car Camera Rig": rig -> pivot -> "Main Camera") and keeps the
/// rig at the followed car's position, after every frame. Its view (the camera below the
/// rig) is turned behind the car's heading: always while the rig's ChaseCameraAutoFollow
/// is enabled, otherwise whenever the car drives, so a view the player turned away comes
/// back behind the car within about a second of driving. Whatever lies between the car
/// and the view (walls, props, other cars; not triggers) pulls the view in along that
/// line at once; it eases back out once the line is clear. A top-down mode lifts the view
/// high above the car, looking down with the car's heading up the screen.
///
/// A car may tow companions (a truck's trailer). They belong to it for what blocks the view.
/// The top-down view centres on the whole rig and rises by as much as the companions add
/// to the car's size, so the rig keeps the surroundings the car alone would show; the
/// chase view, while it frames the whole rig (the orbit after a result), centres on it and
/// stands back far enough to show all of it. Without companions the views are the car's.
///
/// The view's pose below the rig belongs to this component: it is put back to its pose
/// from the scene at the start of each of its frames, so components that turn the rig or
/// a pivot (a touch orbit, in their every-frame hook) compose with it.
class ChaseCamera final : public Component {
public:
    static void reflect(TypeBuilder<ChaseCamera>& t);

    glm::vec3 offset{0.0f}; ///< added to the target's position, world space
    /// The camera turned, kept clear and lifted; the first camera below the rig when empty.
    Ref<Transform> view;
    bool followWhileDriving = true;
    float driveTurnRate = 4.0f; ///< per second, like ChaseCameraAutoFollow::turnRate
    float drivingSpeed = 1.0f;  ///< m/s over the ground above which the car counts as driving
    float focusHeight = 1.2f;   ///< m above the target: the point the view keeps in sight
    bool keepClear = true;
    int clearMask = -1;          ///< layers whose colliders block the view
    float clearance = 0.35f;     ///< m kept between the view and what blocks it
    float minDistance = 1.0f;    ///< m from the focus the view is never pulled closer than
    float clearOutRate = 2.5f;   ///< per second: how fast the view moves back out when clear
    float topDownHeight = 15.0f; ///< m above the focus in the top-down view
    float topDownBack = 2.5f;    ///< m behind the car, so the view looks a little ahead
    float topDownAhead = 2.0f;   ///< m ahead of the car: the point the top-down view centres
    float viewBlendTime = 0.5f;  ///< s to move between the chase and the top-down view

    Transform* target() const { return target_.get(); }
    /// Follows another car (or none): the rig jumps to it and the view turns behind it. The
    /// new car tows no companions until setCompanions says so.
    void setTarget(Transform* target);
    void setTarget(GameObject* target);

    /// No turning behind the car for `seconds` from now (a finger is turning the view).
    void holdView(float seconds);
    bool viewHeld() const { return holdLeft_ > 0.0f; }
    bool topDown() const { return topDown_; }
    /// Switches between the chase view and the top-down view, over viewBlendTime or at once.
    void setTopDown(bool on, bool instantly = false);
    /// 0 in the chase view, 1 in the top-down view, between while moving.
    float topDownBlend() const { return blend_; }
    /// The bodies the target tows (not below it in the hierarchy); those inactive at a
    /// frame are left out at that frame. Their size comes from the colliders they (and the
    /// target) have when this is called.
    void setCompanions(const std::vector<Transform*>& companions);
    /// Frames the target with its companions in the chase view (the orbit after a result),
    /// moving over viewBlendTime; the top-down view always frames them.
    void setFrameWhole(bool on);
    bool frameWhole() const { return frameWhole_; }
    /// Turns the rig so that the view looks along the target's heading now.
    void snapBehind();
    /// The target's ground speed, smoothed, m/s.
    float targetSpeed() const { return speed_; }
    /// How far the view stands in from where it would be, m (0 when nothing blocks it).
    float pulledIn() const { return pullIn_; }

    void start() override;
    void lateUpdate() override;

private:
    /// The size of a body or a rig, in the frame of the target's heading.
    struct Extent {
        glm::vec3 centre{0.0f};                    ///< world, at the target's height
        float middleHeight = 0.0f;                 ///< of the box's middle above the centre
        float halfAlong = 0.0f, halfAcross = 0.0f; ///< along and across the target's heading
        float radius = 0.0f;                       ///< of the sphere round the box
    };
    /// The target's own extent and the rig's (the target with its active companions);
    /// false when there is no active companion, or nothing has a collider to measure.
    bool extents(Extent& own, Extent& whole) const;
    /// Lists the colliders of the target and of its companions, once after either changes.
    void collectShapes() const;
    Transform* viewTransform();
    void restoreView();
    void swingBehind(float share);
    void poseView(float dt, const Extent* own, const Extent* whole);
    bool blocked(const glm::vec3& from, const glm::vec3& dir, float length, float& hitDistance) const;
    bool belongsToTarget(const Collider& c) const;

    Ref<Transform> target_;
    Ref<Transform> restOf_; ///< the view whose rest pose is kept below
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lastTargetPosition_{0.0f};
    bool haveLast_ = false;
    float speed_ = 0.0f;
    float holdLeft_ = 0.0f;
    bool topDown_ = false;
    float blend_ = 0.0f;
    float pullIn_ = 0.0f;
    std::vector<Ref<Transform>> companions_;
    mutable std::vector<Ref<Collider>> ownShapes_, towedShapes_; ///< what extents() measures
    mutable bool shapesKnown_ = false;
    bool frameWhole_ = false;
    float wholeBlend_ = 0.0f;
};

} // namespace eng
