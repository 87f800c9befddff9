#pragma once
// Bullet-side records of the physics components; only the physics .cpp files see these.

#include "engine/physics/PhysicsWorld.hpp"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Collider;
class ConfigurableJoint;
class Rigidbody;
class WheelCollider;

namespace detail {

struct BodyRec;
struct ColliderRec;

/// What a Bullet collision object's user pointer leads to.
struct ObjInfo {
    ColliderRec* collider = nullptr; ///< a static or trigger object of one collider
    BodyRec* body = nullptr;         ///< the rigid body (compound), or the body a trigger follows
    bool isStatic = false;
};

struct ColliderRec {
    Collider* c = nullptr;
    std::uint64_t serial = 0;
    bool alive = true;
    bool dirty = true;
    BodyRec* body = nullptr; ///< owner body, if any
    int childIndex = -1;     ///< in the owner's compound (solid colliders)
    bool trigger = false;    ///< as built
    int layer = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; ///< static collider or any trigger
    bool inWorld = false;
    btTransform relToBody; ///< trigger following a body: pose in the body's frame
    std::uint32_t version = 0;
    ObjInfo info;
};

struct WheelRec {
    WheelCollider* w = nullptr;
    std::uint64_t serial = 0;
    BodyRec* body = nullptr;
    int index = -1;
};

struct JointRec {
    ConfigurableJoint* j = nullptr;
    std::uint64_t serial = 0;
    bool dirty = true;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
};

class VehicleRaycaster;

struct BodyRec {
    Rigidbody* rb = nullptr;
    std::uint64_t serial = 0;
    int depth = 0;
    bool dirty = true;
    bool wheelsDirty = false;
    std::unique_ptr<btRigidBody> bt;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> children;
    std::vector<WheelRec*> wheels;
    bool inWorld = false;
    int layer = 0;
    glm::vec3 com{0.0f}; ///< centre of mass offset in the object's frame (scaled)
    // Pose as written back, for interpolation and teleport detection.
    glm::vec3 prevPos{0.0f}, curPos{0.0f};
    glm::quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
    std::uint32_t version = 0;
    bool written = false;
    bool movedByGame = false; ///< during interpolation: moved by the game since the last write
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    ObjInfo info;
};

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

} // namespace detail

} // namespace eng
