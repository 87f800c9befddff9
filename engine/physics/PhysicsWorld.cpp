// The scene's Bullet world.
//
// Components register in onEnable and leave in onDisable; their Bullet objects are built
// lazily in flush() (before every step and query) so that a body and its colliders may be
// enabled in any order. A Rigidbody is one btRigidBody with a compound of the solid
// colliders below it; a static collider is a plain collision object; every trigger is its
// own collision object without contact response (following its body when it has one).
//
// One step: flush, push game-side changes (teleports, layer changes, moved statics,
// kinematic targets, forces, wheel inputs) into Bullet, stepSimulation(dt, 0), write the
// poses back (parents first), then scan the contact manifolds for trigger pairs and
// dispatch enters and exits. Removing a collider that is in a pair dispatches its exits at
// once, while the collider still exists. Records removed while events are being dispatched
// wait in a graveyard until the outermost dispatch ends.

#include "engine/physics/PhysicsInternal.hpp"

#include "engine/io/Content.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/support/Log.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unordered_set>

namespace eng {

using namespace detail;

namespace {

constexpr float kPi = 3.14159265358979f;

/// Broadphase filter: layer rows checked both ways; static pairs and a trigger with its
/// own body never meet.
struct OverlapFilter final : btOverlapFilterCallback {
    // Bullet asks this callback in place of its own group and mask test, so that test is repeated
    // here: each side's mask must hold the other side's layer bit.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        auto* ia = static_cast<ObjInfo*>(oa->getUserPointer());
        auto* ib = static_cast<ObjInfo*>(ob->getUserPointer());
        if (!ia || !ib) return true;
        // A trigger without a body counts as static too, so it never pairs with a static collider
        // or with another bodiless trigger.
        if (ia->isStatic && ib->isStatic) return false;
        // Two triggers that follow the same body are kept apart as well, since both name that body
        // in their ObjInfo.
        if (ia->body && ia->body == ib->body) return false;
        return true;
    }
};

struct Pose {
    glm::vec3 p{0.0f};
    glm::quat r{1, 0, 0, 0};
};

glm::vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Gives each layer one bit, so layer 3 becomes 8. The & 31 keeps the shift inside 32 bits; an
// index of 32 lands on layer 0's bit.
int groupOf(int layer) { return static_cast<int>(1u << (layer & 31)); }

} // namespace

/// The vehicle's wheel rays: skip triggers, the chassis and layers the chassis ignores.
class detail::VehicleRaycaster final : public btVehicleRaycaster {
public:
    VehicleRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis, std::uint32_t mask)
        : world_(world), chassis_(chassis), mask_(mask) {}
    void setMask(std::uint32_t m) { mask_ = m; }

    // Casts one suspension ray and reports the closest accepted hit. The vehicle takes null as a
    // wheel in the air and any other result as ground contact.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Cb final : btCollisionWorld::ClosestRayResultCallback {
            Cb(const btVector3& f, const btVector3& t, const btCollisionObject* self, std::uint32_t mask)
                : ClosestRayResultCallback(f, t), self_(self), mask_(mask) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // Triggers have no contact response, so wheels pass through them. Leaving out the
                // chassis keeps a ray that starts inside it from hitting the vehicle itself.
                if (o == self_ || !o->hasContactResponse()) return false;
                return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask_) != 0;
            }
            const btCollisionObject* self_;
            std::uint32_t mask_;
        } cb(from, to, &chassis_, mask_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    std::uint32_t mask_;
};

// Holds the Bullet objects, the component records and the trigger state. Records are owned through
// unique_ptr, so the raw pointers in rec_, Pair and the Bullet user pointers stay good while the
// vectors grow or are sorted.
struct PhysicsWorld::Impl {
    Engine* engine = nullptr;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // These five refer to one another by raw pointer and are declared in order of dependence, so
    // destruction in reverse order frees the world first.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    OverlapFilter filter;

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies; // kept parents first (by depth, then serial)
    std::vector<std::unique_ptr<WheelRec>> wheels;
    std::vector<std::unique_ptr<JointRec>> joints;
    // Removed collider records stay here because waiting events, and compounds of bodies not yet
    // rebuilt, may still point at them or their shapes.
    std::vector<std::unique_ptr<ColliderRec>> graveyard;
    // One counter serves all record kinds and is not reset with the world. Serials order bodies of
    // equal depth and trigger pairs by registration instead of memory address, which keeps event
    // order repeatable.
    std::uint64_t nextSerial = 1;
    bool ownersDirty = false;
    bool bodiesUnsorted = false;
    // flush() returns early while this and ownersDirty are both false, so code that marks a record
    // dirty must set this too.
    bool anyDirty = false;
    std::uint64_t steps = 0;
    float lastDt = 0.02f;

    // One overlap, with the trigger in t. Comparison uses only the serials, so isCurrent() can
    // search with a key whose pointers are null.
    struct Pair {
        std::uint64_t ts, os; // trigger and other serials: the sort key
        ColliderRec* t;
        ColliderRec* o;
        bool operator<(const Pair& b) const { return ts != b.ts ? ts < b.ts : os < b.os; }
        bool operator==(const Pair& b) const { return ts == b.ts && os == b.os; }
    };
    // current is the sorted set left by the last scan; the other three are scratch lists that
    // reuse their memory.
    std::vector<Pair> current, scan, enters, exits;
    struct Event {
        ColliderRec* t;
        ColliderRec* o;
        bool enter;
    };
    // The event lists of running dispatches, nested ones included, so that exitPairsOf() can blank
    // entries that name a removed collider.
    std::vector<Event>* pendingLists[8] = {};
    std::vector<Event> deferredExits; // exits of colliders removed while an event was being dispatched
    int dispatchDepth = 0;

    // ---- world life ----------------------------------------------------------------

    void createWorld() {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        world->setGravity(detail::toBt(gravity));
        // Bullet then refreshes the bounds of active objects only, so a moved static object needs
        // the updateSingleAabb() call in syncBeforeStep().
        world->setForceUpdateAllAabbs(false);
        world->getPairCache()->setOverlapFilterCallback(&filter);
        steps = 0;
    }

    /// Drops every record and the world; components keep no handle.
    void dropWorld() {
        // Constraints go first because they refer to the bodies, then each vehicle before its
        // chassis. Clearing rec_ lets a component register again, as the add methods ignore one
        // that already has a record.
        for (auto& j : joints) {
            if (j->constraint && world) world->removeConstraint(j->constraint.get());
            j->j->rec_ = nullptr;
        }
        joints.clear();
        for (auto& b : bodies) {
            if (b->vehicle && world) world->removeAction(b->vehicle.get());
            if (b->inWorld && world) world->removeRigidBody(b->bt.get());
            b->rb->rec_ = nullptr;
        }
        for (auto& c : colliders) {
            if (c->inWorld && world) world->removeCollisionObject(c->object.get());
            c->c->rec_ = nullptr;
        }
        for (auto& w : wheels) w->w->rec_ = nullptr;
        wheels.clear();
        // Pairs point at collider records, so they are cleared before the records. No exit events
        // are sent when the whole world is dropped.
        current.clear();
        colliders.clear();
        bodies.clear();
        graveyard.clear();
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    // Until there is content, every layer collides with every other.
    std::uint32_t maskOf(int layer) const {
        return engine && engine->hasContent() ? engine->content().collisionMask(layer) : 0xffffffffu;
    }

    // ---- poses -----------------------------------------------------------------------

    static Pose objectPose(const Transform& t) { return {t.position(), t.rotation()}; }

    /// The Bullet pose of a body from its object's pose.
    static btTransform bodyPoseFrom(const BodyRec& b, const Pose& obj) {
        // Bullet puts a body's origin at its centre of mass. Without rotation, an object at y = 2
        // with com y = -0.5 gets a Bullet origin at y = 1.5.
        return btTransform(detail::toBt(obj.r), detail::toBt(obj.p + obj.r * b.com));
    }
    // Undoes bodyPoseFrom(): a Bullet origin at y = 1.5 with com y = -0.5 gives 2 again. The
    // rotation is normalised first because it also turns com.
    static Pose objectPoseOf(const BodyRec& b) {
        const btTransform& t = b.bt->getWorldTransform();
        Pose p;
        p.r = glm::normalize(toGlm(t.getRotation()));
        p.p = toGlm(t.getOrigin()) - p.r * b.com;
        return p;
    }

    /// A collider's shape centre pose relative to a frame (or in the world when null).
    static btTransform shapePose(const Collider& c, const Transform* frame, const glm::vec3& frameOffset) {
        const Transform& t = c.transform();
        glm::vec3 centre = t.position() + t.rotation() * (c.center() * t.lossyScale());
        glm::quat rot = t.rotation();
        if (!frame) return btTransform(detail::toBt(rot), detail::toBt(centre));
        glm::quat fr = frame->rotation();
        glm::quat inv = glm::inverse(fr);
        // Both positions are in world space, so scale is already contained in the difference.
        // frameOffset moves the origin to the centre of mass: a shape 2 above the body with com y
        // = 0.5 ends up at y = 1.5.
        glm::vec3 local = inv * (centre - frame->position()) - frameOffset;
        return btTransform(detail::toBt(glm::normalize(inv * rot)), detail::toBt(local));
    }

    // Bakes the world scale into the shape's size, so a new scale needs a new shape. Sizes are
    // made positive and radii and half extents held to at least 0.001, so a zero-sized collider
    // still gives a usable shape.
    static std::unique_ptr<btCollisionShape> makeShape(const Collider& c) {
        ColliderShape s = c.shape();
        glm::vec3 sc = absScale(c.transform());
        std::unique_ptr<btCollisionShape> shape;
        switch (s.kind) {
        case ColliderShape::Kind::Box: {
            glm::vec3 h = glm::max(glm::abs(s.size) * sc * 0.5f, glm::vec3(0.001f));
            shape = std::make_unique<btBoxShape>(detail::toBt(h));
            // Bullet's default margin of 0.04 can exceed the half extent of a thin box. With a
            // smallest half extent of 0.05 the margin becomes 0.025.
            float minHalf = std::min({h.x, h.y, h.z});
            shape->setMargin(std::min(0.04f, minHalf * 0.5f));
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot follow uneven scale, so the largest axis counts: radius 0.5 at scale
            // (1, 3, 2) gives 1.5.
            float r = std::max(0.001f, std::abs(s.radius) * std::max({sc.x, sc.y, sc.z}));
            shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int d = std::clamp(s.direction, 0, 2);
            float along = sc[d];
            float across = d == 0 ? std::max(sc.y, sc.z) : d == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
            float r = std::max(0.001f, std::abs(s.radius) * across);
            // Bullet wants the length between the cap centres, while height here spans the whole
            // capsule: height 2 with radius 0.5 leaves 1. A capsule shorter than its two caps
            // becomes a sphere.
            float cyl = std::max(0.0f, std::abs(s.height) * along - 2.0f * r);
            if (d == 0) shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (d == 1) shape = std::make_unique<btCapsuleShape>(r, cyl);
            else shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        }
        return shape;
    }

    // ---- ownership -------------------------------------------------------------------

    static BodyRec* ownerOf(const Collider& c) {
        // Walks from the collider's own object upwards to the nearest Rigidbody that has a record.
        // A Rigidbody without one is passed over, so the collider may belong to a body higher up
        // or to none.
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            if (auto* rb = t->gameObject().getComponent<Rigidbody>()) {
                if (rb->rec_) return rb->rec_;
            }
        }
        return nullptr;
    }

    static int depthOf(const Transform& t) {
        int d = 0;
        for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
        return d;
    }

    // Looks up the owner of each collider and wheel again and marks those whose owner changed.
    // Both the old and the new body are marked, as one has to lose the part and the other to gain
    // it.
    void resolveOwners() {
        ownersDirty = false;
        for (auto& c : colliders) {
            BodyRec* owner = ownerOf(*c->c);
            if (owner != c->body) {
                if (c->body) c->body->dirty = true;
                if (owner) owner->dirty = true;
                c->body = owner;
                c->dirty = true;
            }
        }
        for (auto& w : wheels) {
            BodyRec* owner = nullptr;
            for (const Transform* t = &w->w->transform(); t && !owner; t = t->parent())
                if (auto* rb = t->gameObject().getComponent<Rigidbody>()) owner = rb->rec_;
            if (owner != w->body) {
                if (w->body) w->body->wheelsDirty = true;
                if (owner) owner->wheelsDirty = true;
                w->body = owner;
            }
        }
        // A joint that was waiting for a body gets another try here, since buildJoint() clears the
        // flag even when it builds nothing.
        for (auto& j : joints) j->dirty = true;
    }

    void removeObject(ColliderRec& c) {
        if (c.inWorld) world->removeCollisionObject(c.object.get());
        c.inWorld = false;
        c.object.reset();
    }

    // Makes the shape and, for a static collider or any trigger, a collision object of its own. A
    // solid collider of a body stops after the shape and leaves the rest to buildBody(), which is
    // why flush() builds colliders first.
    void buildCollider(ColliderRec& c) {
        c.dirty = false;
        removeObject(c);
        // A solid collider of a body is a child of the body's compound, which must drop the
        // old shape, also when the collider turns into a trigger.
        if (c.body && c.shape && !c.trigger) c.body->dirty = true;
        c.trigger = c.c->isTrigger();
        c.layer = c.c->gameObject().layer();
        c.shape = makeShape(*c.c);
        if (c.body && !c.trigger) {
            c.body->dirty = true; // part of the body's compound
            return;
        }
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        // The broadphase filter and colliderOf() read this through the user pointer. A collider
        // without a body is static; a trigger on a body names that body too.
        c.info = ObjInfo{&c, c.body, c.body == nullptr};
        c.object->setUserPointer(&c.info);
        int flags = 0;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (c.body) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            c.relToBody = shapePose(*c.c, &c.body->rb->transform(), c.body->com);
            c.object->setActivationState(DISABLE_DEACTIVATION);
            // Once built, the Bullet body holds the pose. Before that the object's transform
            // stands in, and buildBody() marks this trigger to be built again.
            if (c.body->bt) c.object->setWorldTransform(c.body->bt->getWorldTransform() * c.relToBody);
            else c.object->setWorldTransform(bodyPoseFrom(*c.body, objectPose(c.body->rb->transform())) * c.relToBody);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            c.object->setWorldTransform(shapePose(*c.c, nullptr, {}));
            // Bullet tests a pair while either object is active, so a static object can sleep
            // without missing an awake one that touches it.
            c.object->setActivationState(ISLAND_SLEEPING);
        }
        c.object->setCollisionFlags(flags);
        world->addCollisionObject(c.object.get(), groupOf(c.layer), static_cast<int>(maskOf(c.layer)));
        c.inWorld = true;
        c.version = c.c->transform().version();
    }

    // Bullet multiplies velocity by (1 - damping) ^ dt, so the wanted per-step factor is raised to
    // 1 / dt. Drag 1 at dt 0.02 gives about 0.980 per step, which is about 0.372 per second and a
    // damping of about 0.628.
    static float dampingFromDrag(float drag, float dt) {
        if (drag <= 0.0f) return 0.0f;
        // Per-step factor 1 / (1 + drag * dt), as a per-second Bullet damping.
        float perStep = 1.0f / (1.0f + drag * dt);
        return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
    }

    // Builds the Bullet body, or updates it in place: the btRigidBody is kept across rebuilds
    // while its compound is made anew from the current solid colliders. The body leaves the world
    // meanwhile, because Bullet sorts bodies by their flags at the moment they are added.
    void buildBody(BodyRec& b) {
        b.dirty = false;
        Rigidbody& rb = *b.rb;
        glm::vec3 linVel = rb.velocity_, angVel = rb.angularVelocity_;
        // A body that has been simulated has newer velocities in Bullet than in the component. On
        // a first build, or after being kinematic, the component's stored values are used.
        if (b.bt && !b.bt->isKinematicObject()) {
            linVel = toGlm(b.bt->getLinearVelocity());
            angVel = toGlm(b.bt->getAngularVelocity());
        }
        // Wheel positions are relative to com, which may change here, so the vehicle goes and
        // flush() builds it again after the bodies.
        if (b.vehicle) {
            world->removeAction(b.vehicle.get());
            b.vehicle.reset();
            b.wheelsDirty = true;
        }
        for (auto& j : joints)
            if (j->a == &b || j->b == &b) dropConstraint(*j);
        if (b.inWorld) world->removeRigidBody(b.bt.get());
        b.inWorld = false;

        b.layer = rb.gameObject().layer();
        b.depth = depthOf(rb.transform());
        b.com = rb.centerOfMass() * rb.transform().lossyScale();
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        b.children.clear();
        for (auto& c : colliders) {
            if (c->body != &b || c->trigger || !c->alive) continue;
            // Contacts and ray hits give only a child index, and colliderOf() turns it back into a
            // collider, so childIndex, children and the compound must keep the same order.
            c->childIndex = static_cast<int>(b.children.size());
            b.children.push_back(c.get());
            compound->addChildShape(shapePose(*c->c, &rb.transform(), b.com), c->shape.get());
        }
        bool kinematic = rb.isKinematic();
        float mass = kinematic ? 0.0f : std::max(0.0f, rb.mass());
        btVector3 inertia(0, 0, 0);
        // A compound without shapes yields no inertia, so a body without colliders gets 2/5 m r²
        // with r = 0.5: mass 10 gives 1 on each axis.
        if (mass > 0.0f && compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
        else if (mass > 0.0f) inertia = btVector3(mass, mass, mass) * 0.4f * 0.25f; // a 0.5 m sphere
        btTransform pose = bodyPoseFrom(b, objectPose(rb.transform()));
        if (!b.bt) {
            btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, compound.get(), inertia);
            ci.m_startWorldTransform = pose;
            b.bt = std::make_unique<btRigidBody>(ci);
        } else {
            // The body must point at the new compound before the assignment to b.compound frees
            // the old one.
            b.bt->setCollisionShape(compound.get());
            b.bt->setMassProps(mass, inertia);
            b.bt->setWorldTransform(pose);
            b.bt->setInterpolationWorldTransform(pose);
        }
        b.compound = std::move(compound);
        b.info = ObjInfo{nullptr, &b, !kinematic && mass <= 0.0f};
        b.bt->setUserPointer(&b.info);
        // setMassProps() marks a massless body as static, and kinematic bodies have zero mass here
        // too, so both flags are cleared and set afresh. This has to happen before addRigidBody(),
        // which reads them.
        int flags =
            b.bt->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else if (mass <= 0.0f) flags |= btCollisionObject::CF_STATIC_OBJECT;
        b.bt->setCollisionFlags(flags);
        b.bt->setFriction(0.6f);
        b.bt->setRestitution(0.0f);
        b.bt->setDamping(dampingFromDrag(rb.drag(), lastDt), dampingFromDrag(rb.angularDrag(), lastDt));
        b.bt->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        b.bt->setDeactivationTime(0);
        world->addRigidBody(b.bt.get(), groupOf(b.layer), static_cast<int>(maskOf(b.layer)));
        b.inWorld = true;
        // Comes after addRigidBody(), which gives a simulated body the world's gravity unless the
        // disabling flag is already set.
        applyGravity(b);
        if (!kinematic && mass > 0.0f) {
            b.bt->setLinearVelocity(detail::toBt(linVel));
            b.bt->setAngularVelocity(detail::toBt(angVel));
        }
        Pose op = objectPose(rb.transform());
        // Both interpolation poses start at the current one, and written = false keeps
        // interpolate() away from this body until a step has written a pose.
        b.prevPos = b.curPos = op.p;
        b.prevRot = b.curRot = op.r;
        b.version = rb.transform().version();
        b.written = false;
        // Triggers riding on this body re-take their offsets.
        for (auto& c : colliders)
            if (c->body == &b && c->trigger) c->dirty = true;
        for (auto& j : joints)
            if (j->a == &b || j->b == &b) j->dirty = true;
    }

    // Bullet keeps a copy of gravity in each body, so a change must be handed to each of them. The
    // flag stops Bullet from putting the world's value back, and waking the body lets it react to
    // the change.
    void applyGravity(BodyRec& b) {
        if (!b.bt) return;
        int f = b.bt->getFlags();
        if (b.rb->useGravity()) {
            b.bt->setFlags(f & ~BT_DISABLE_WORLD_GRAVITY);
            b.bt->setGravity(detail::toBt(gravity));
        } else {
            b.bt->setFlags(f | BT_DISABLE_WORLD_GRAVITY);
            b.bt->setGravity(btVector3(0, 0, 0));
        }
        b.bt->activate(true);
    }

    // Builds the vehicle afresh from the wheels this body owns, since Bullet has no call to take
    // out a single wheel. Without wheels, without a Bullet body or while kinematic, the body has
    // no vehicle.
    void buildVehicle(BodyRec& b) {
        b.wheelsDirty = false;
        if (b.vehicle) {
            world->removeAction(b.vehicle.get());
            b.vehicle.reset();
        }
        b.wheels.clear();
        for (auto& w : wheels)
            if (w->body == &b) b.wheels.push_back(w.get());
        for (auto* w : b.wheels) w->index = -1;
        if (b.wheels.empty() || !b.bt || b.rb->isKinematic()) return;
        b.raycaster = std::make_unique<VehicleRaycaster>(*world, *b.bt, maskOf(b.layer));
        btRaycastVehicle::btVehicleTuning tuning;
        b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.bt.get(), b.raycaster.get());
        // X is right, Y is up and Z is forward, so a wheel with positive local z is passed to
        // Bullet as a front wheel.
        b.vehicle->setCoordinateSystem(0, 1, 2);
        const Transform& bt = b.rb->transform();
        glm::quat inv = glm::inverse(bt.rotation());
        for (std::size_t i = 0; i < b.wheels.size(); ++i) {
            WheelCollider& w = *b.wheels[i]->w;
            const Transform& wt = w.transform();
            glm::vec3 top = wt.position() + wt.rotation() * (w.center * wt.lossyScale());
            glm::vec3 local = inv * (top - bt.position()) - b.com;
            b.vehicle->addWheel(detail::toBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0), w.suspensionDistance,
                                w.radius, tuning, local.z > 0.0f);
            b.wheels[i]->index = static_cast<int>(i);
        }
        pushWheelSettings(b);
        for (int i = 0; i < b.vehicle->getNumWheels(); ++i) b.vehicle->updateWheelTransform(i, false);
        // Engine force does not wake a sleeping chassis, so sleeping is switched off for a body
        // that has a vehicle.
        b.bt->forceActivationState(DISABLE_DEACTIVATION);
        world->addAction(b.vehicle.get());
    }

    // Runs at each build and before each step, so a change to one of these wheel values takes
    // effect without a rebuild.
    void pushWheelSettings(BodyRec& b) {
        for (auto* wr : b.wheels) {
            if (wr->index < 0) continue;
            WheelCollider& w = *wr->w;
            btWheelInfo& wi = b.vehicle->getWheelInfo(wr->index);
            float radius = std::max(0.01f, w.radius);
            wi.m_wheelsRadius = radius;
            wi.m_suspensionRestLength1 = std::max(0.0f, w.suspensionDistance);
            wi.m_maxSuspensionTravelCm = std::max(1.0f, w.suspensionDistance * 100.0f);
            wi.m_suspensionStiffness = w.suspensionStiffness;
            wi.m_wheelsDampingCompression = w.suspensionCompression;
            wi.m_wheelsDampingRelaxation = w.suspensionDamping;
            wi.m_frictionSlip = w.frictionSlip;
            wi.m_rollInfluence = w.rollInfluence;
            wi.m_maxSuspensionForce = w.maxSuspensionForce;
            // The brake is an impulse per step: 600 N·m on a 0.3 m wheel at 0.02 s gives 40.
            // Bullet applies it only to a wheel without engine force, so braking sets that force
            // to zero.
            float brake = w.brakeTorque() / radius * lastDt;
            if (brake > 0.0f) {
                b.vehicle->applyEngineForce(0.0f, wr->index);
                b.vehicle->setBrake(brake, wr->index);
            } else {
                // Torque over radius is the force at the ground: 300 N·m on a 0.3 m wheel gives
                // 1000 N.
                b.vehicle->applyEngineForce(w.motorTorque() / radius, wr->index);
                b.vehicle->setBrake(0.0f, wr->index);
            }
            b.vehicle->setSteeringValue(w.steerAngle() * kPi / 180.0f, wr->index);
        }
    }

    // ---- joints ----------------------------------------------------------------------

    void dropConstraint(JointRec& j) {
        if (j.constraint) {
            world->removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        // Set even when there was no constraint, so that the joint gets built again. buildJoint()
        // therefore has to clear the flag after calling this.
        j.dirty = true;
    }

    // Translates the six motions into Bullet limits. Equal bounds lock an axis, so Locked leaves
    // both at 0; a lower bound above the upper one frees it, hence 1 and -1. An angle of 30
    // degrees becomes about 0.524 radians.
    static void applyLimits(JointRec& j) {
        auto* c = j.constraint.get();
        if (!c) return;
        const ConfigurableJoint& cj = *j.j;
        const float deg = kPi / 180.0f;
        for (int axis = 0; axis < 6; ++axis) {
            JointMotion m = cj.motion(axis);
            float lo = 0.0f, hi = 0.0f;
            if (m == JointMotion::Free) {
                lo = 1.0f;
                hi = -1.0f;
            } else if (m == JointMotion::Limited) {
                if (axis < 3) {
                    lo = -cj.linearLimit();
                    hi = cj.linearLimit();
                } else if (axis == 3) {
                    lo = cj.lowAngularXLimit() * deg;
                    hi = cj.highAngularXLimit() * deg;
                } else {
                    float l = (axis == 4 ? cj.angularYLimit() : cj.angularZLimit()) * deg;
                    // abs() keeps the bounds the right way round; swapped by a negative limit,
                    // they would free the axis.
                    lo = -std::abs(l);
                    hi = std::abs(l);
                }
            }
            c->setLimit(axis, lo, hi);
        }
        if (j.a && j.a->bt) j.a->bt->activate(true);
        if (j.b && j.b->bt) j.b->bt->activate(true);
    }

    // Takes the bodies' current pose as the joint's zero pose: the frame on this body is carried
    // into the connected body's space, so the angles start at 0.
    void buildJoint(JointRec& j) {
        j.dirty = false;
        dropConstraint(j);
        // dropConstraint() has just set the flag. It is cleared even if the joint has to wait,
        // because registering a body marks all joints again through resolveOwners().
        j.dirty = false;
        ConfigurableJoint& cj = *j.j;
        auto* own = cj.gameObject().getComponent<Rigidbody>();
        j.a = own ? own->rec_ : nullptr;
        Rigidbody* other = cj.connectedBody();
        j.b = other ? other->rec_ : nullptr;
        if (!j.a || !j.a->bt || (other && (!j.b || !j.b->bt))) return; // waits for its bodies
        const Transform& ta = own->transform();
        // Bullet measures from the centre of mass, so com is taken off the scaled anchor: anchor y
        // = 1 at scale 2 with com y = 0.5 gives y = 1.5.
        glm::vec3 anchorLocal = cj.anchor() * ta.lossyScale() - j.a->com;
        btTransform frameA(btQuaternion::getIdentity(), detail::toBt(anchorLocal));
        btTransform worldA = j.a->bt->getWorldTransform() * frameA;
        btRigidBody& bodyB = j.b ? *j.b->bt : btTypedConstraint::getFixedBody();
        btTransform frameB;
        if (j.b) {
            btTransform inv = j.b->bt->getWorldTransform().inverse();
            frameB = inv * worldA;
            if (!cj.autoConfigureConnectedAnchor_) {
                glm::vec3 local = cj.connectedAnchor() * other->transform().lossyScale() - j.b->com;
                frameB.setOrigin(detail::toBt(local));
            } else {
                btVector3 o = frameB.getOrigin();
                // Stores the derived anchor in the component with the scale divided out. The floor
                // of 1e-6 avoids dividing by zero when an object is flattened.
                cj.connectedAnchor_ =
                    (toGlm(o) + j.b->com) / glm::max(glm::abs(other->transform().lossyScale()), glm::vec3(1e-6f));
            }
        } else {
            frameB = worldA;
        }
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*j.a->bt, bodyB, frameA, frameB, RO_YXZ);
        applyLimits(j);
        world->addConstraint(j.constraint.get(), !cj.enableCollision_);
    }

    // ---- flush -----------------------------------------------------------------------

    void flush() {
        // Brings Bullet up to date with the marked records. Shapes come before the compounds that
        // use them, and bodies before the vehicles and joints that refer to them.
        if (!world) return;
        if (bodiesUnsorted) {
            // Depths are taken again for all bodies, as the hierarchy may have changed since.
            // writeBack() relies on the resulting order.
            for (auto& b : bodies) b->depth = depthOf(b->rb->transform());
            std::stable_sort(bodies.begin(), bodies.end(), [](const auto& x, const auto& y) {
                return x->depth != y->depth ? x->depth < y->depth : x->serial < y->serial;
            });
            bodiesUnsorted = false;
        }
        if (!anyDirty && !ownersDirty) return;
        anyDirty = false;
        if (ownersDirty) resolveOwners();
        for (auto& c : colliders)
            if (c->dirty) buildCollider(*c);
        for (auto& b : bodies)
            if (b->dirty) buildBody(*b);
        // Triggers whose body was rebuilt re-take their pose.
        for (auto& c : colliders)
            if (c->dirty) buildCollider(*c);
        for (auto& b : bodies)
            if (b->wheelsDirty) buildVehicle(*b);
        for (auto& j : joints)
            if (j->dirty) buildJoint(*j);
        check();
    }

    // ---- per-step sync ---------------------------------------------------------------

    void updateLayer(btCollisionObject& o, int layer) {
        btBroadphaseProxy* p = o.getBroadphaseHandle();
        if (!p) return;
        // refreshBroadphaseProxy() makes a new proxy with the filter values of the old one, so
        // they are changed first. Pairs found under the old layer go with the old proxy.
        p->m_collisionFilterGroup = groupOf(layer);
        p->m_collisionFilterMask = static_cast<int>(maskOf(layer));
        world->refreshBroadphaseProxy(&o);
    }

    // Carries changes made since the last step into Bullet. Bodies come before colliders, because
    // a trigger that follows a body takes its pose from the body's Bullet transform.
    void syncBeforeStep() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.bt) continue;
            Rigidbody& rb = *b.rb;
            int layer = rb.gameObject().layer();
            if (layer != b.layer) {
                b.layer = layer;
                updateLayer(*b.bt, layer);
                if (b.raycaster) b.raycaster->setMask(maskOf(layer));
            }
            const Transform& t = rb.transform();
            // writeBack() and interpolate() store the version after their own writes, so a
            // difference here means that something else moved the object.
            if (t.version() != b.version) {
                Pose op = objectPose(t);
                btTransform pose = bodyPoseFrom(b, op);
                if (rb.isKinematic()) {
                    b.bt->setWorldTransform(pose); // Bullet works out the velocity from the move
                } else {
                    b.bt->setWorldTransform(pose);
                    // For a teleport the interpolation pose moves along and the old pairs are
                    // cleaned, so contacts from the old place do not act at the new one. Velocity
                    // is left as it is.
                    b.bt->setInterpolationWorldTransform(pose);
                    world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.bt->getBroadphaseHandle(),
                                                                                           dispatcher.get());
                    // Without this, interpolate() would slide the object from its old place to the
                    // new one.
                    b.prevPos = b.curPos = op.p;
                    b.prevRot = b.curRot = op.r;
                }
                world->updateSingleAabb(b.bt.get());
                b.bt->activate(true);
                b.version = t.version();
            }
            // Forces gathered on the component act for one step and are cleared once handed over.
            // The body is woken because Bullet does not move a sleeping one.
            if (rb.force_ != glm::vec3(0.0f) || rb.torque_ != glm::vec3(0.0f)) {
                b.bt->applyCentralForce(detail::toBt(rb.force_));
                b.bt->applyTorque(detail::toBt(rb.torque_));
                b.bt->activate(true);
                rb.force_ = rb.torque_ = glm::vec3(0.0f);
            }
            if (b.vehicle) pushWheelSettings(b);
        }
        for (auto& cp : colliders) {
            ColliderRec& c = *cp;
            if (!c.object) continue;
            int layer = c.c->gameObject().layer();
            if (layer != c.layer) {
                c.layer = layer;
                updateLayer(*c.object, layer);
            }
            if (c.body) {
                if (c.body->bt) c.object->setWorldTransform(c.body->bt->getWorldTransform() * c.relToBody);
                world->updateSingleAabb(c.object.get());
            } else if (c.c->transform().version() != c.version) {
                c.object->setWorldTransform(shapePose(*c.c, nullptr, {}));
                world->updateSingleAabb(c.object.get());
                c.version = c.c->transform().version();
            }
        }
    }

    // Copies the simulated poses to the transforms. Parents come first, so a child body's own pose
    // is written after its parent's write has dragged it along. Kinematic and static bodies are
    // not moved by the simulation and are skipped.
    void writeBack() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.bt || b.rb->isKinematic() || b.bt->isStaticObject()) continue;
            Pose p = objectPoseOf(b);
            // The first write has no earlier pose to blend from, so the previous and current poses
            // start out equal.
            b.prevPos = b.written ? b.curPos : p.p;
            b.prevRot = b.written ? b.curRot : p.r;
            b.curPos = p.p;
            b.curRot = p.r;
            b.written = true;
            b.rb->transform().setPositionAndRotation(p.p, p.r);
        }
        // Versions after all writes: a parent's write moves its children.
        for (auto& bp : bodies)
            if (bp->bt) bp->version = bp->rb->transform().version();
    }

    // Shows a pose between the last two written ones: with x going from 0 to 1 and alpha 0.25 the
    // object appears at 0.25. Bullet's pose is untouched, and storing the version keeps the next
    // step from taking the blended pose for a teleport.
    void interpolate(float alpha) {
        // A body the game moved since the last write keeps its new pose and its stale
        // version, so the next step teleports it; the versions of the others are taken after
        // every write, as a parent's write moves its children.
        for (auto& bp : bodies) bp->movedByGame = bp->bt && bp->rb->transform().version() != bp->version;
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.bt || !b.written || !b.rb->interpolate() || b.rb->isKinematic() || b.movedByGame) continue;
            glm::vec3 p = glm::mix(b.prevPos, b.curPos, alpha);
            glm::quat r = glm::slerp(b.prevRot, b.curRot, alpha);
            b.rb->transform().setPositionAndRotation(p, r);
        }
        for (auto& bp : bodies)
            if (bp->bt && bp->rb->interpolate() && !bp->movedByGame) bp->version = bp->rb->transform().version();
    }

    // ---- triggers --------------------------------------------------------------------

    static ColliderRec* colliderOf(const btCollisionObject* o, int index) {
        // Maps a contact or ray hit back to a collider. A static collider or a trigger is named
        // directly; for a body, index picks the compound child and falls back to the first when
        // out of range. A child removed since the last build gives null.
        auto* info = static_cast<ObjInfo*>(o->getUserPointer());
        if (!info) return nullptr;
        if (info->collider) return info->collider;
        if (!info->body || info->body->children.empty()) return nullptr;
        const auto& ch = info->body->children;
        if (index >= 0 && static_cast<std::size_t>(index) < ch.size()) return ch[static_cast<std::size_t>(index)];
        return ch.front();
    }

    // Collects overlapping trigger pairs from Bullet's contacts and compares them with the
    // previous set. With current {(1,5), (2,5)} and a scan of {(2,5), (3,5)}, pair (3,5) enters
    // and (1,5) exits.
    void scanTriggers() {
        scan.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->hasContactResponse() && b->hasContactResponse()) continue;
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                // Bullet also keeps contact points for surfaces that are near but apart; only a
                // negative distance means overlap.
                if (pt.getDistance() >= 0.0f) continue;
                ColliderRec* ca = colliderOf(a, pt.m_index0);
                ColliderRec* cb = colliderOf(b, pt.m_index1);
                if (!ca || !cb || ca == cb) continue;
                bool ta = ca->trigger && !a->hasContactResponse();
                bool tb = cb->trigger && !b->hasContactResponse();
                if (!ta && !tb) continue;
                if (ta && tb) {
                    // Bullet may list two triggers in either order, so they are put in serial
                    // order: 7 and 4 form the pair (4, 7). Otherwise the same overlap could seem
                    // to exit and enter again.
                    if (cb->serial < ca->serial) std::swap(ca, cb);
                } else if (tb) {
                    std::swap(ca, cb);
                }
                scan.push_back({ca->serial, cb->serial, ca, cb});
            }
        }
        std::sort(scan.begin(), scan.end());
        scan.erase(std::unique(scan.begin(), scan.end()), scan.end());
        enters.clear();
        exits.clear();
        std::set_difference(scan.begin(), scan.end(), current.begin(), current.end(), std::back_inserter(enters));
        std::set_difference(current.begin(), current.end(), scan.begin(), scan.end(), std::back_inserter(exits));
        // Done before events go out, so that isCurrent() and exitPairsOf() work on the new set
        // while handlers run.
        current.swap(scan);
        if (enters.empty() && exits.empty()) return;
        std::vector<Event> events;
        events.reserve(enters.size() + exits.size());
        for (auto& p : exits) events.push_back({p.t, p.o, false});
        for (auto& p : enters) events.push_back({p.t, p.o, true});
        runEvents(events);
    }

    bool isCurrent(const ColliderRec* t, const ColliderRec* o) const {
        Pair key{t->serial, o->serial, nullptr, nullptr};
        return std::binary_search(current.begin(), current.end(), key);
    }

    void runEvents(std::vector<Event>& events) {
        // Runs the handlers event by event. The list sits in a free slot meanwhile, so that
        // exitPairsOf() can blank entries that are still to come.
        int slot = -1;
        for (int i = 0; i < 8; ++i)
            if (!pendingLists[i]) {
                pendingLists[i] = &events;
                slot = i;
                break;
            }
        ++dispatchDepth;
        for (std::size_t i = 0; i < events.size(); ++i) {
            Event e = events[i];
            if (!e.t || !e.o) continue;
            if (e.enter && !isCurrent(e.t, e.o)) continue;
            dispatch(*e.t, *e.o, e.enter);
            // A handler took a collider out: its exits follow the event that caused it.
            while (!deferredExits.empty()) {
                // Swapped out first because a handler of these exits can remove more colliders and
                // append to deferredExits; the loop then picks those up.
                std::vector<Event> more;
                more.swap(deferredExits);
                for (const Event& x : more) dispatch(*x.t, *x.o, false);
            }
        }
        --dispatchDepth;
        if (slot >= 0) pendingLists[slot] = nullptr;
        if (dispatchDepth == 0) collect();
    }

    /// Frees removed records once no dispatch can name them; bodies drop the compound
    /// children of removed colliders first.
    void collect() {
        if (graveyard.empty()) return;
        for (auto& b : bodies)
            if (b->dirty) {
                // One flush rebuilds all dirty bodies, so the loop can stop. Without it a compound
                // would keep a pointer to a shape that the clear below frees.
                flush();
                break;
            }
        graveyard.clear();
    }

    static void deliver(GameObject& g, Collider& other, bool enter) {
        if (!g.activeInHierarchy() || g.destroyed()) return;
        // Handlers may add, remove or destroy components, so the loop runs over a copy of the ids
        // and looks each one up again just before its call.
        std::vector<ObjectId> ids;
        ids.reserve(g.components().size());
        for (const auto& c : g.components()) ids.push_back(c->id());
        for (ObjectId id : ids) {
            auto* c = static_cast<Component*>(Object::resolve(id));
            if (!c || !c->enabled() || !g.activeInHierarchy()) continue;
            if (enter) c->onTriggerEnter(other);
            else c->onTriggerExit(other);
        }
    }

    static void dispatch(ColliderRec& t, ColliderRec& o, bool enter) {
        // The trigger's object hears of the other collider; the other's object and the object of
        // its body hear of the trigger. The comparisons keep one object from being told twice.
        Collider& tc = *t.c;
        Collider& oc = *o.c;
        GameObject* tg = &tc.gameObject();
        GameObject* og = &oc.gameObject();
        GameObject* bg = o.body ? &o.body->rb->gameObject() : nullptr;
        deliver(*tg, oc, enter);
        if (og != tg) deliver(*og, tc, enter);
        if (bg && bg != og && bg != tg) deliver(*bg, tc, enter);
    }

    /// A collider leaves: its pairs end now, with exits to both sides.
    void exitPairsOf(ColliderRec& rec) {
        std::vector<Event> events;
        for (auto it = current.begin(); it != current.end();) {
            if (it->t == &rec || it->o == &rec) {
                events.push_back({it->t, it->o, false});
                it = current.erase(it);
            } else {
                ++it;
            }
        }
        // Events still waiting in a dispatch that name this collider are dropped.
        for (auto* list : pendingLists) {
            if (!list) continue;
            // Waiting exits are kept: their pairs have already left current, so no other exit
            // would be sent for them.
            for (auto& e : *list)
                if (e.enter && (e.t == &rec || e.o == &rec)) e.t = e.o = nullptr;
        }
        if (events.empty()) return;
        if (dispatchDepth > 0) deferredExits.insert(deferredExits.end(), events.begin(), events.end());
        else runEvents(events);
    }

    // ---- validation ------------------------------------------------------------------

    /// The first record that is out of step with its component, its Bullet object or the
    /// records it names; empty when all hold. Records waiting to be rebuilt are only
    /// held to the links that hold while they wait.
    std::string fault() const {
        // The sets hold the addresses of listed records, so a pointer can be tested by lookup
        // without following it, even if its target has been freed.
        std::unordered_set<const ColliderRec*> liveColliders;
        std::unordered_set<const BodyRec*> liveBodies;
        for (const auto& c : colliders) liveColliders.insert(c.get());
        for (const auto& b : bodies) liveBodies.insert(b.get());
        auto named = [](const Component* c) { return " of \"" + c->gameObject().path() + "\""; };
        auto filterMatches = [this](const btCollisionObject& o, int layer) {
            const btBroadphaseProxy* p = o.getBroadphaseHandle();
            return p && p->m_collisionFilterGroup == groupOf(layer) &&
                   p->m_collisionFilterMask == static_cast<int>(maskOf(layer));
        };
        int inWorld = 0;
        for (const auto& cp : colliders) {
            const ColliderRec& c = *cp;
            if (!c.c || c.c->rec_ != &c) return "a collider record its collider does not point back to";
            if (!c.alive) return "a removed collider still listed" + named(c.c);
            if (c.body && !liveBodies.count(c.body)) return "a collider naming a removed body" + named(c.c);
            if (c.inWorld && !c.object) return "a collider in the world without an object" + named(c.c);
            if (c.object && (c.object->getUserPointer() != &c.info || c.info.collider != &c))
                return "a collider object whose user pointer leads elsewhere" + named(c.c);
            if (c.inWorld && !filterMatches(*c.object, c.layer))
                return "a collider object filtered for another layer" + named(c.c);
            if (c.inWorld) ++inWorld;
            // Only settled records are compared with the compound, as childIndex has no meaning
            // until the body is rebuilt.
            if (c.body && !c.trigger && !c.dirty && !c.body->dirty) {
                const auto& ch = c.body->children;
                if (c.childIndex < 0 || static_cast<std::size_t>(c.childIndex) >= ch.size() ||
                    ch[static_cast<std::size_t>(c.childIndex)] != &c)
                    return "a solid collider missing from its body's compound" + named(c.c);
            }
        }
        for (const auto& bp : bodies) {
            const BodyRec& b = *bp;
            if (!b.rb || b.rb->rec_ != &b) return "a body record its rigidbody does not point back to";
            if (b.inWorld && !b.bt) return "a body in the world without a Bullet body" + named(b.rb);
            if (b.bt && (b.bt->getUserPointer() != &b.info || b.info.body != &b || b.info.collider))
                return "a Bullet body whose user pointer leads elsewhere" + named(b.rb);
            if (b.inWorld && !filterMatches(*b.bt, b.layer)) return "a body filtered for another layer" + named(b.rb);
            if (b.inWorld) ++inWorld;
            if (!b.dirty) {
                if (b.compound && b.compound->getNumChildShapes() != static_cast<int>(b.children.size()))
                    return "a body whose compound and child list differ in size" + named(b.rb);
                for (std::size_t i = 0; i < b.children.size(); ++i) {
                    const ColliderRec* c = b.children[i];
                    if (!c || !liveColliders.count(c) || c->body != &b || c->trigger ||
                        c->childIndex != static_cast<int>(i))
                        return "a compound child that is not the body's collider" + named(b.rb);
                }
            }
            if (!b.wheelsDirty && b.vehicle)
                for (const WheelRec* w : b.wheels)
                    if (w->body != &b || w->index < 0 || w->index >= b.vehicle->getNumWheels())
                        return "a vehicle wheel that is not the body's" + named(b.rb);
        }
        for (const auto& w : wheels) {
            if (!w->w || w->w->rec_ != w.get()) return "a wheel record its wheel collider does not point back to";
            if (w->body && !liveBodies.count(w->body)) return "a wheel naming a removed body" + named(w->w);
        }
        int constraints = 0;
        for (const auto& j : joints) {
            if (!j->j || j->j->rec_ != j.get()) return "a joint record its joint does not point back to";
            if ((j->a && !liveBodies.count(j->a)) || (j->b && !liveBodies.count(j->b)))
                return "a joint naming a removed body" + named(j->j);
            if (j->constraint && (!j->a || !j->a->bt)) return "a constraint without its own body" + named(j->j);
            if (j->constraint) ++constraints;
        }
        if (!world) return inWorld || constraints ? "records in a world that is gone" : "";
        const btCollisionObjectArray& objects = world->getCollisionObjectArray();
        if (objects.size() != inWorld) return "the world holds objects that no record accounts for";
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            const auto* info = static_cast<const ObjInfo*>(o->getUserPointer());
            const bool known =
                info && (info->collider ? liveColliders.count(info->collider) && info->collider->object.get() == o
                                        : liveBodies.count(info->body) && info->body->bt.get() == o);
            if (!known) return "an object in the world that leads to no record";
        }
        if (world->getNumConstraints() != constraints) return "the world holds constraints that no joint accounts for";
        for (std::size_t i = 0; i < current.size(); ++i) {
            const Pair& p = current[i];
            if (!liveColliders.count(p.t) || !liveColliders.count(p.o))
                return "a trigger pair naming a removed collider";
            if (p.ts != p.t->serial || p.os != p.o->serial)
                return "a trigger pair whose serials are not its colliders'";
            // Strict order also rules out duplicates; the binary search in isCurrent() and the set
            // differences in scanTriggers() depend on it.
            if (i > 0 && !(current[i - 1] < p)) return "trigger pairs out of order";
        }
        return {};
    }

    /// Debug builds check the records after every change and stop at the first fault.
    void check() const {
#ifndef NDEBUG
        if (std::string f = fault(); !f.empty()) {
            logError("physics records out of step: {}", f);
            std::fprintf(stderr, "physics records out of step: %s\n", f.c_str());
            std::abort();
        }
#endif
    }
};

// ---- module -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() { impl_->dropWorld(); }

// Has to run before components register, as the add methods do nothing without a world.
void PhysicsWorld::attach(Engine& engine) {
    impl_->engine = &engine;
    impl_->createWorld();
}

void PhysicsWorld::sceneLoading(Scene&) {
    impl_->dropWorld();
    impl_->createWorld();
    // Objects that outlive scenes join the new world.
    Engine& e = *impl_->engine;
    // dropWorld() has cleared rec_ on these components, so they can register again. Their order
    // does not matter, because building waits for flush().
    for (GameObject* g : e.persistentScene().allObjects()) {
        if (!g->activeInHierarchy()) continue;
        for (const auto& c : g->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) addBody(*rb);
            else if (auto* col = dynamic_cast<Collider*>(c.get())) addCollider(*col);
            else if (auto* w = dynamic_cast<WheelCollider*>(c.get())) addWheel(*w);
            else if (auto* j = dynamic_cast<ConfigurableJoint*>(c.get())) addJoint(*j);
        }
    }
}

void PhysicsWorld::sceneUnloading(Scene&) { impl_->dropWorld(); }

void PhysicsWorld::flush() { impl_->flush(); }

void PhysicsWorld::fixedStep(float dt) {
    Impl& m = *impl_;
    if (!m.world || dt <= 0.0f) return;
    // Set before flush(), because building bodies and wheels converts drag and brakes with it.
    m.lastDt = dt;
    m.flush();
    m.syncBeforeStep();
    // With zero substeps Bullet advances by exactly dt in one go and carries no remainder over, so
    // the caller alone sets the fixed rate.
    m.world->stepSimulation(dt, 0, dt);
    ++m.steps;
    m.writeBack();
    m.scanTriggers();
    if (m.dispatchDepth == 0) m.collect();
    m.check();
}

void PhysicsWorld::update(float, float) {
    if (!impl_->world) return;
    impl_->interpolate(impl_->engine->time().fixedAlpha);
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->gravity = g;
    if (!impl_->world) return;
    impl_->world->setGravity(toBt(g));
    // Bullet's own setGravity() reaches only bodies that are awake, so each body is updated and
    // woken here.
    for (auto& b : impl_->bodies) impl_->applyGravity(*b);
}

std::string PhysicsWorld::validate() const { return impl_->fault(); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.steps = impl_->steps;
    s.bodies = impl_->bodies.size();
    s.colliders = impl_->colliders.size();
    s.triggerPairs = impl_->current.size();
    return s;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RaycastHit& out) {
    Impl& m = *impl_;
    // Written as a negation so that NaN is refused as well.
    if (!m.world || !(maxDistance > 0.0f)) return false;
    float len = glm::length(direction);
    if (!(len > 1e-6f) || !std::isfinite(len)) return false;
    m.flush();
    glm::vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    struct Cb final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int part = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // For a compound, Bullet reports the child index in m_triangleIndex. The callback is
            // handed only hits at least as close as the best so far, so the last part stored
            // belongs to the closest hit.
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    } cb(from, to);
    // A group with all bits set matches any object whose mask is not empty, which leaves the
    // choice to layerMask.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(layerMask);
    m.world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderRec* rec = Impl::colliderOf(cb.m_collisionObject, cb.part);
    if (!rec) return false;
    out.collider = rec->c;
    out.gameObject = &rec->c->gameObject();
    out.point = toGlm(cb.m_hitPointWorld);
    out.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    // dir has unit length, so the fraction converts straight to distance: 0.25 of 20 is 5.
    out.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

// ---- registration -----------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    Impl& m = *impl_;
    // A second call for a registered collider does nothing. Only the record is made here; the
    // shape waits for flush(), by which time its body may have been added too.
    if (c.rec_ || !m.world) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->c = &c;
    rec->serial = m.nextSerial++;
    c.rec_ = rec.get();
    m.colliders.push_back(std::move(rec));
    m.ownersDirty = true;
    m.anyDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    Impl& m = *impl_;
    ColliderRec* rec = c.rec_;
    if (!rec) return;
    c.rec_ = nullptr;
    rec->alive = false;
    m.removeObject(*rec);
    if (rec->body) rec->body->dirty = true;
    m.anyDirty = true;
    auto it = std::find_if(m.colliders.begin(), m.colliders.end(), [&](const auto& p) { return p.get() == rec; });
    std::unique_ptr<ColliderRec> owned;
    if (it != m.colliders.end()) {
        owned = std::move(*it);
        m.colliders.erase(it);
    }
    if (rec->body) {
        auto& ch = rec->body->children;
        // The compound keeps pointing at the shape until the body is rebuilt.
        std::replace(ch.begin(), ch.end(), rec, static_cast<ColliderRec*>(nullptr));
    }
    // Ownership moves here before the exits run, because those events point at the record.
    // exitPairsOf() can end in collect(), so rec must not be used after it.
    m.graveyard.push_back(std::move(owned));
    m.exitPairsOf(*rec);
    if (m.dispatchDepth == 0) m.collect();
    m.check();
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.rec_) return;
    c.rec_->dirty = true;
    impl_->anyDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
    Impl& m = *impl_;
    if (b.rec_ || !m.world) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &b;
    rec->serial = m.nextSerial++;
    b.rec_ = rec.get();
    m.bodies.push_back(std::move(rec));
    // The new body sits at the end of the list, out of parents-first order. It may also take over
    // colliders that had another owner or none.
    m.bodiesUnsorted = true;
    m.ownersDirty = true;
    m.anyDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    Impl& m = *impl_;
    BodyRec* rec = b.rec_;
    if (!rec) return;
    // Saved while the body still has its record, so that buildBody() can start from these
    // velocities when the component is added again.
    b.velocity_ = b.velocity();
    b.angularVelocity_ = b.angularVelocity();
    b.rec_ = nullptr;
    for (auto& j : m.joints)
        if (j->a == rec || j->b == rec) {
            m.dropConstraint(*j);
            j->a = j->b = nullptr;
        }
    if (rec->vehicle) m.world->removeAction(rec->vehicle.get());
    rec->vehicle.reset();
    if (rec->inWorld) m.world->removeRigidBody(rec->bt.get());
    // The body's former colliders are built again, as static ones or under a higher body that
    // resolveOwners() finds.
    for (auto& c : m.colliders)
        if (c->body == rec) {
            c->body = nullptr;
            c->dirty = true;
        }
    for (auto& w : m.wheels)
        if (w->body == rec) {
            w->body = nullptr;
            w->index = -1;
        }
    // Trigger pairs that named the body's colliders by compound index stay valid: the
    // colliders live on as static ones and the next scan settles their pairs.
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [&](const auto& p) { return p.get() == rec; });
    if (it != m.bodies.end()) m.bodies.erase(it);
    m.ownersDirty = true;
    m.anyDirty = true;
    m.check();
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
    if (!b.rec_) return;
    b.rec_->dirty = true;
    impl_->anyDirty = true;
}

void PhysicsWorld::addJoint(ConfigurableJoint& j) {
    Impl& m = *impl_;
    if (j.rec_ || !m.world) return;
    auto rec = std::make_unique<JointRec>();
    rec->j = &j;
    rec->serial = m.nextSerial++;
    j.rec_ = rec.get();
    m.joints.push_back(std::move(rec));
    m.anyDirty = true;
}

void PhysicsWorld::removeJoint(ConfigurableJoint& j) {
    Impl& m = *impl_;
    JointRec* rec = j.rec_;
    if (!rec) return;
    j.rec_ = nullptr;
    m.dropConstraint(*rec);
    if (rec->a && rec->a->bt) rec->a->bt->activate(true);
    if (rec->b && rec->b->bt) rec->b->bt->activate(true);
    auto it = std::find_if(m.joints.begin(), m.joints.end(), [&](const auto& p) { return p.get() == rec; });
    if (it != m.joints.end()) m.joints.erase(it);
    m.check();
}

// A joint that is built and settled only gets new limits, which keeps its frames and so its zero
// pose. Otherwise any constraint is dropped and the joint built again, with the pose at that time
// as zero.
void PhysicsWorld::jointChanged(ConfigurableJoint& j) {
    JointRec* rec = j.rec_;
    if (!rec) return;
    if (rec->constraint && !rec->dirty) {
        Impl::applyLimits(*rec);
        return;
    }
    if (rec->constraint) impl_->dropConstraint(*rec);
    rec->dirty = true;
    impl_->anyDirty = true;
}

void PhysicsWorld::addWheel(WheelCollider& w) {
    Impl& m = *impl_;
    if (w.rec_ || !m.world) return;
    auto rec = std::make_unique<WheelRec>();
    rec->w = &w;
    rec->serial = m.nextSerial++;
    w.rec_ = rec.get();
    m.wheels.push_back(std::move(rec));
    m.ownersDirty = true;
    m.anyDirty = true;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    Impl& m = *impl_;
    WheelRec* rec = w.rec_;
    if (!rec) return;
    w.rec_ = nullptr;
    if (rec->body) {
        rec->body->wheelsDirty = true;
        // The vehicle must not keep using the wheel list.
        auto& ws = rec->body->wheels;
        // The vehicle itself keeps the wheel until flush() rebuilds it, so the indices in the
        // remaining records still match.
        ws.erase(std::remove(ws.begin(), ws.end(), rec), ws.end());
    }
    auto it = std::find_if(m.wheels.begin(), m.wheels.end(), [&](const auto& p) { return p.get() == rec; });
    if (it != m.wheels.end()) m.wheels.erase(it);
    m.anyDirty = true;
    m.ownersDirty = true;
    m.check();
}

} // namespace eng
