/*
 * Stores a pose relative to the parent and derives the world pose from it on demand. World setters
 * convert their input through the parent into local values, then markDirty() flags the transform
 * and its descendants. localToWorld() rebuilds its cached matrix only when flagged, while world
 * rotation and scale are multiplied up the parent chain without it. A parent pointer and the
 * matching child list entry are two halves of one link and have to change together, as setParent()
 * does.
 */
#include "engine/scene/Transform.hpp"

#include "engine/scene/GameObject.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Brings an angle into 0..360 with 360 itself excluded: -90 gives 270. Values within 0.0001 of a
// full turn become 0, so rounding noise just below zero does not read back as almost 360.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

} // namespace

// ---- hierarchy ------------------------------------------------------------------------

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return; // would make a cycle
    // The world pose is read while the old parent is still linked; after the switch these calls
    // would answer for the new one.
    glm::vec3 p = position();
    glm::quat q = rotation();
    glm::vec3 s = lossyScale();
    if (parent_) parent_->detachChild(this);
    else gameObject().detachRoot();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else gameObject().attachRoot();
    if (worldPositionStays) {
        if (parent_) {
            glm::quat pq = parent_->rotation();
            glm::vec3 ps = parent_->lossyScale();
            localPosition_ = parent_->inverseTransformPoint(p);
            localRotation_ = glm::normalize(glm::inverse(pq) * q);
            // Divided per axis: world scale 6 under parent scale 2 gives 3. A zero parent axis
            // cannot be divided out, so the world value is stored as it is.
            localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z};
        } else {
            localPosition_ = p;
            localRotation_ = q;
            localScale_ = s;
        }
    }
    markDirty();
    gameObject().hierarchyChanged();
}

// Edits the child list only; the caller has to reset or replace the child's parent_ as well.
void Transform::detachChild(Transform* c) {
    auto it = std::find(children_.begin(), children_.end(), c);
    if (it != children_.end()) children_.erase(it);
}

// Takes the first child with the wanted name at each level and never goes back. With two children
// named "a" of which only the second holds "b", "a/b" finds nothing. An empty path also gives
// nullptr.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return gameObject().rootIndex();
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<std::size_t>(it - parent_->children_.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// ---- local pose -------------------------------------------------------------------------

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}

glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }

// Visits the whole subtree even when it is already dirty: stopping early would leave the
// descendants' version_ unchanged, and callers could miss this move.
void Transform::markDirty() {
    ++version_;
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Read from right to left: scale, then rotation, then position. With scale 2, no rotation
        // and position (5, 0, 0), the local point (1, 0, 0) lands on (7, 0, 0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

// ---- world pose -------------------------------------------------------------------------

glm::vec3 Transform::position() const {
    // A root's world position is its local one: no matrix to rebuild.
    return parent_ ? glm::vec3(localToWorld()[3]) : localPosition_;
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return glm::normalize(q);
}

// Multiplies axis by axis and ignores rotation, so it is approximate below an unevenly scaled
// parent. A child turned 90 degrees about Z under scale (2, 1, 1) reports x = 2, though its x axis
// is stretched by 1.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    markDirty();
}

void Transform::setRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

// ---- motion -----------------------------------------------------------------------------

void Transform::translate(const glm::vec3& delta, Space space) {
    // In Self space delta turns with the transform but is not scaled, so its length stays in world
    // units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = fromEuler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the world
    // axes.
    if (space == Space::Self) setLocalRotation(localRotation_ * r);
    else setRotation(r * rotation());
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) setLocalRotation(localRotation_ * r);
    else setRotation(r * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPositionAndRotation(point + r * (position() - point), r * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    // The cross product below vanishes when up and view direction are parallel. Within about 0.8
    // degrees of that +Z stands in, which lets the default +Y up work when looking straight up or
    // down.
    glm::vec3 upv = std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f ? glm::vec3(0, 0, 1) : worldUp;
    glm::vec3 r = glm::normalize(glm::cross(upv, dir));
    glm::vec3 u = glm::cross(dir, r);
    glm::mat3 m(r, u, dir);
    setRotation(glm::quat_cast(m));
}

// ---- euler ------------------------------------------------------------------------------

glm::quat Transform::fromEuler(const glm::vec3& d) {
    glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::toEuler(const glm::quat& qin) {
    // Inverse of R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin() returns NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    // asin() covers only -90..90 degrees, so other angles may come back for the same rotation:
    // (100, 0, 0) reads as (80, 180, 180).
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole yaw into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // At x = 90 the y and z turns share an axis and only their difference shows: (90, 50, 20)
        // reads back as (90, 30, 0).
        z = 0.0f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

} // namespace eng
