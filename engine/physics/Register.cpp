/*
 * Fills a type registry with the physics components that scene files may name, then relies on each
 * type's reflect() for its fields. Registering twice is harmless, since add() returns the existing
 * entry for the same name and type.
 */
#include "engine/physics/Register.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/ConstantForce.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/reflect/TypeRegistry.hpp"

namespace eng {

void registerPhysicsTypes(TypeRegistry& types) {
    // Enum fields look names up while a file is read, so this table must be set before one loads.
    EnumTable<JointMotion>::set({{"Locked", 0}, {"Limited", 1}, {"Free", 2}});
    types.add<BoxCollider>("BoxCollider");
    types.add<SphereCollider>("SphereCollider");
    types.add<CapsuleCollider>("CapsuleCollider");
    types.add<Rigidbody>("Rigidbody");
    types.add<ConstantForce>("ConstantForce");
    types.add<ConfigurableJoint>("ConfigurableJoint");
    types.add<WheelCollider>("WheelCollider");
}

} // namespace eng
