// The chase camera, once per frame after everything moved:
//  1. the view goes back to its pose below the rig from the scene (what a pivot above it
//     turned this frame stays);
//  2. the rig jumps to the car and, when it should, turns about the vertical so that the
//     view's heading closes a share 1 - e^(-rate·dt) of the angle to the car's heading;
//  3. the view blends toward the top-down pose, then a ray from the focus above the car
//     to the view finds what stands between them; the view is pulled in front of it.
// A car with companions (a trailer) is measured from its colliders' boxes in the frame of
// its heading. The top-down view centres on the whole rig and rises by what the rig adds
// to the car's length (or width) over the tangent of the half field of view that way, so
// the rig keeps the margin round it that the car alone would have. The chase view, while
// framing the whole rig, centres on it and stands back, when it is nearer, to where the
// rig's bounding sphere (grown by a margin) fits the narrower half field of view.
#include "engine/vehicle/ChaseCamera.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kSpeedSmoothing = 0.15f; // s: time constant of the ground-speed filter
constexpr int kMaxRayHops = 8;           // triggers and the car's own colliders a ray passes
constexpr float kFrameMargin = 1.25f;    // the framed rig's sphere, grown by this, fills the view

/// The heading about +Y of a transform's forward, radians; false when it points
/// straight up or down.
bool headingOf(const glm::quat& rotation, float& yaw) {
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    if (f.x * f.x + f.z * f.z < 1e-6f) return false;
    yaw = std::atan2(f.x, f.z);
    return true;
}

float wrapPi(float a) {
    a = std::fmod(a + kPi, 2.0f * kPi);
    if (a < 0.0f) a += 2.0f * kPi;
    return a - kPi;
}

/// A rotation looking along `dir` with `up` as near to its up as it can be.
glm::quat lookRotation(const glm::vec3& dir, const glm::vec3& up) {
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-8f) r = glm::cross(glm::vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

float smoothstep01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

/// Half the vertical and the horizontal field of view of the camera on `view`, radians.
void halfFieldsOfView(const Transform& view, float& vertical, float& horizontal) {
    const auto* cam = view.gameObject().getComponent<Camera>();
    const float fov = cam ? cam->fieldOfView : 60.0f;
    const float aspect = cam ? cam->aspect() : 16.0f / 9.0f;
    vertical = std::clamp(glm::radians(fov) * 0.5f, 0.05f, 1.5f);
    horizontal = std::clamp(std::atan(std::tan(vertical) * (aspect > 0.0f ? aspect : 1.0f)), 0.05f, 1.5f);
}

/// The box round colliders, as ranges along, across and up from a point of the target.
struct Span {
    glm::vec3 lo{0.0f}, hi{0.0f};
    bool any = false;
    void add(const glm::vec3& v) {
        lo = any ? glm::min(lo, v) : v;
        hi = any ? glm::max(hi, v) : v;
        any = true;
    }
};

void addColliders(Span& span, const std::vector<Ref<Collider>>& colliders, const glm::vec3& from,
                  const glm::vec3& ahead, const glm::vec3& right) {
    for (const auto& ref : colliders) {
        const Collider* c = ref.get();
        if (!c || c->isTrigger() || !c->isActiveAndEnabled()) continue;
        const ColliderShape shape = c->shape();
        glm::vec3 half = shape.kind == ColliderShape::Kind::Box ? shape.size * 0.5f : glm::vec3(shape.radius);
        if (shape.kind == ColliderShape::Kind::Capsule && shape.direction >= 0 && shape.direction <= 2)
            half[shape.direction] = std::max(shape.radius, shape.height * 0.5f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign{corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f};
            const glm::vec3 d = c->transform().transformPoint(c->center() + half * sign) - from;
            if (std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z))
                span.add({glm::dot(d, ahead), glm::dot(d, right), d.y});
        }
    }
}
} // namespace

void ChaseCamera::reflect(TypeBuilder<ChaseCamera>& t) {
    t.field("target", &ChaseCamera::target_)
        .field("offset", &ChaseCamera::offset)
        .field("view", &ChaseCamera::view)
        .field("followWhileDriving", &ChaseCamera::followWhileDriving)
        .field("driveTurnRate", &ChaseCamera::driveTurnRate)
        .field("drivingSpeed", &ChaseCamera::drivingSpeed)
        .field("focusHeight", &ChaseCamera::focusHeight)
        .field("keepClear", &ChaseCamera::keepClear)
        .field("clearMask", &ChaseCamera::clearMask)
        .field("clearance", &ChaseCamera::clearance)
        .field("minDistance", &ChaseCamera::minDistance)
        .field("clearOutRate", &ChaseCamera::clearOutRate)
        .field("topDownHeight", &ChaseCamera::topDownHeight)
        .field("topDownBack", &ChaseCamera::topDownBack)
        .field("topDownAhead", &ChaseCamera::topDownAhead)
        .field("viewBlendTime", &ChaseCamera::viewBlendTime);
}

void ChaseCamera::setTarget(Transform* target) {
    target_ = target;
    companions_.clear(); // a new target tows nothing until told
    shapesKnown_ = false;
    wholeBlend_ = 0.0f;
    haveLast_ = false;
    speed_ = 0.0f;
    pullIn_ = 0.0f;
    if (!target) return;
    restoreView();
    transform().setPosition(target->position() + offset);
    snapBehind();
}

void ChaseCamera::setTarget(GameObject* target) { setTarget(target ? &target->transform() : nullptr); }

void ChaseCamera::holdView(float seconds) {
    if (std::isfinite(seconds)) holdLeft_ = std::max(holdLeft_, seconds);
}

void ChaseCamera::setCompanions(const std::vector<Transform*>& companions) {
    companions_.clear();
    for (Transform* c : companions)
        if (c && c != target_.get()) companions_.emplace_back(c);
    shapesKnown_ = false;
}

void ChaseCamera::collectShapes() const {
    auto collect = [](const Transform* root, std::vector<Ref<Collider>>& out) {
        if (root)
            for (Collider* c : root->gameObject().getComponentsInChildren<Collider>(true)) out.emplace_back(c);
    };
    ownShapes_.clear();
    towedShapes_.clear();
    collect(target_.get(), ownShapes_);
    for (const auto& c : companions_) collect(c.get(), towedShapes_);
    shapesKnown_ = true;
}

void ChaseCamera::setFrameWhole(bool on) { frameWhole_ = on; }

bool ChaseCamera::extents(Extent& own, Extent& whole) const {
    const Transform* t = target_.get();
    if (!t) return false;
    bool towing = false;
    for (const auto& c : companions_) towing = towing || (c && c->gameObject().activeInHierarchy());
    if (!towing) return false;

    const glm::vec3 from = t->position();
    glm::vec3 ahead = t->forward();
    ahead.y = 0.0f;
    ahead = glm::dot(ahead, ahead) < 1e-6f ? glm::vec3(0, 0, 1) : glm::normalize(ahead);
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), ahead);
    auto extentOf = [&](const Span& s) {
        const glm::vec3 mid = (s.lo + s.hi) * 0.5f, half = (s.hi - s.lo) * 0.5f;
        return Extent{from + ahead * mid.x + right * mid.y, mid.z, half.x, half.y, glm::length(half)};
    };
    if (!shapesKnown_) collectShapes();
    Span span;
    addColliders(span, ownShapes_, from, ahead, right);
    if (!span.any) return false;
    own = extentOf(span);
    addColliders(span, towedShapes_, from, ahead, right); // those switched off are left out
    whole = extentOf(span);
    return true;
}

void ChaseCamera::setTopDown(bool on, bool instantly) {
    topDown_ = on;
    if (instantly) blend_ = on ? 1.0f : 0.0f;
}

Transform* ChaseCamera::viewTransform() {
    Transform* v = view.get();
    if (!v && restOf_) v = restOf_.get(); // the camera found before
    if (!v)
        if (auto* cam = gameObject().getComponentInChildren<Camera>(true)) v = &cam->transform();
    if (v == &transform() || (v && !v->isChildOf(transform()))) v = nullptr; // only a view below the rig is posed
    if (v != restOf_.get()) {
        restOf_ = v;
        if (v) {
            restPosition_ = v->localPosition();
            restRotation_ = v->localRotation();
        }
    }
    return v;
}

void ChaseCamera::restoreView() {
    if (Transform* v = viewTransform()) {
        v->setLocalPosition(restPosition_);
        v->setLocalRotation(restRotation_);
    }
}

void ChaseCamera::snapBehind() { swingBehind(1.0f); }

void ChaseCamera::swingBehind(float share) {
    const Transform* t = target_.get();
    if (!t) return;
    const Transform* v = viewTransform();
    float want = 0.0f, have = 0.0f;
    if (!headingOf(t->rotation(), want) || !headingOf(v ? v->rotation() : transform().rotation(), have)) return;
    const float turn = wrapPi(want - have) * std::clamp(share, 0.0f, 1.0f);
    transform().setRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)) * transform().rotation());
}

void ChaseCamera::start() {
    if (Transform* t = target_.get()) {
        restoreView();
        transform().setPosition(t->position() + offset);
    }
}

void ChaseCamera::lateUpdate() {
    Transform* t = target_.get();
    if (!t) return;
    const float dt = std::max(0.0f, engine().time().deltaTime);
    restoreView();

    const glm::vec3 p = t->position();
    if (haveLast_ && dt > 0.0f) {
        const glm::vec3 d = p - lastTargetPosition_;
        const float ground = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        if (std::isfinite(ground)) speed_ += (ground - speed_) * (1.0f - std::exp(-dt / kSpeedSmoothing));
    }
    lastTargetPosition_ = p;
    haveLast_ = true;

    // The rig is measured only while a view that frames it is on or moving.
    Extent own, whole;
    const bool framing = topDown_ || blend_ > 0.0f || frameWhole_ || wholeBlend_ > 0.0f;
    const bool towing = framing && extents(own, whole);
    if (!towing) wholeBlend_ = 0.0f;
    else if (viewBlendTime > 0.0f) {
        const float step = dt / viewBlendTime;
        wholeBlend_ = frameWhole_ ? std::min(1.0f, wholeBlend_ + step) : std::max(0.0f, wholeBlend_ - step);
    } else {
        wholeBlend_ = frameWhole_ ? 1.0f : 0.0f;
    }
    const float w = smoothstep01(wholeBlend_);
    transform().setPosition((w > 0.0f ? glm::mix(p, whole.centre, w) : p) + offset);

    holdLeft_ = std::max(0.0f, holdLeft_ - dt);
    float rate = 0.0f;
    const auto* follow = gameObject().getComponent<ChaseCameraAutoFollow>();
    if (follow && follow->isActiveAndEnabled()) rate = follow->turnRate;
    else if (followWhileDriving && speed_ > drivingSpeed) rate = driveTurnRate;
    if (rate > 0.0f && holdLeft_ <= 0.0f) swingBehind(1.0f - std::exp(-rate * dt));

    poseView(dt, towing ? &own : nullptr, towing ? &whole : nullptr);
}

void ChaseCamera::poseView(float dt, const Extent* own, const Extent* whole) {
    Transform* v = viewTransform();
    const Transform* t = target_.get();
    if (!v || !t) return;

    const float goal = topDown_ ? 1.0f : 0.0f;
    if (viewBlendTime > 0.0f) {
        const float step = dt / viewBlendTime;
        blend_ = goal > blend_ ? std::min(goal, blend_ + step) : std::max(goal, blend_ - step);
    } else {
        blend_ = goal;
    }

    const glm::vec3 up{0.0f, focusHeight, 0.0f};
    const float w = smoothstep01(wholeBlend_);
    const bool framed = own && whole;
    float halfV = 0.0f, halfH = 0.0f;
    if (framed) halfFieldsOfView(*v, halfV, halfH);
    glm::vec3 focus = (framed && w > 0.0f ? glm::mix(t->position(), whole->centre, w) : t->position()) + up;
    glm::vec3 pos = v->position();
    glm::quat rot = v->rotation();
    if (framed && w > 0.0f) {
        // Out along the line from the rig, so the view keeps looking at it. A view that does
        // not look straight at the rig's middle has that much less of its field to fit it in.
        const glm::vec3 rig = transform().position();
        const glm::vec3 toMiddle = whole->centre + glm::vec3(0.0f, whole->middleHeight, 0.0f) - pos;
        float aside = 0.0f;
        if (const float d = glm::length(toMiddle); d > 1e-3f)
            aside = std::acos(std::clamp(glm::dot(rot * glm::vec3(0, 0, 1), toMiddle / d), -1.0f, 1.0f));
        const float room = std::max(0.1f, std::min(halfV, halfH) - aside);
        const float fit = whole->radius * kFrameMargin / std::sin(room);
        if (const float len = glm::length(pos - rig); len > 1e-3f && fit > len)
            pos = rig + (pos - rig) * ((len + (fit - len) * w) / len);
    }
    if (const float s = smoothstep01(blend_); s > 0.0f) {
        // The top-down view keeps the chase view's heading, so turning the rig or a pivot
        // turns the map around the car too.
        auto flat = [](glm::vec3 f) {
            f.y = 0.0f;
            return glm::dot(f, f) < 1e-6f ? glm::vec3(0.0f) : glm::normalize(f);
        };
        glm::vec3 ahead = flat(rot * glm::vec3(0, 0, 1));
        if (ahead == glm::vec3(0.0f)) ahead = flat(t->rotation() * glm::vec3(0, 0, 1));
        if (ahead == glm::vec3(0.0f)) ahead = glm::vec3(0, 0, 1);
        const glm::vec3 over = (framed ? whole->centre : t->position()) + up;
        float height = topDownHeight;
        if (framed)
            height += std::max({0.0f, (whole->halfAlong - own->halfAlong) / std::tan(halfV),
                                (whole->halfAcross - own->halfAcross) / std::tan(halfH)});
        const glm::vec3 overPos = over + glm::vec3(0.0f, height, 0.0f) - ahead * topDownBack;
        const glm::quat overRot = lookRotation(over + ahead * topDownAhead - overPos, ahead);
        pos = glm::mix(pos, overPos, s);
        rot = glm::slerp(rot, overRot, s);
        if (framed) focus = glm::mix(focus, over, s);
    }

    if (keepClear) {
        const glm::vec3 d = pos - focus;
        const float full = glm::length(d);
        if (full > 1e-3f && std::isfinite(full)) {
            const glm::vec3 dir = d / full;
            float hit = 0.0f;
            float cut = 0.0f; // how far in the view must stand this frame
            if (blocked(focus, dir, full + clearance, hit))
                cut = std::max(0.0f, full - std::max(hit - clearance, std::min(minDistance, full)));
            // In at once, so nothing shows between the view and the car; out smoothly.
            if (cut >= pullIn_) pullIn_ = cut;
            else pullIn_ = cut + (pullIn_ - cut) * std::exp(-std::max(0.0f, clearOutRate) * dt);
            pullIn_ = std::min(pullIn_, full);
            pos = focus + dir * (full - pullIn_);
        }
    } else {
        pullIn_ = 0.0f;
    }
    v->setPositionAndRotation(pos, rot);
}

bool ChaseCamera::belongsToTarget(const Collider& c) const {
    const Transform* t = target_.get();
    if (t && c.transform().isChildOf(*t)) return true;
    for (const auto& companion : companions_)
        if (companion && c.transform().isChildOf(*companion)) return true;
    return false;
}

bool ChaseCamera::blocked(const glm::vec3& from, const glm::vec3& dir, float length, float& hitDistance) const {
    glm::vec3 origin = from;
    float travelled = 0.0f;
    for (int hop = 0; hop < kMaxRayHops && travelled < length; ++hop) {
        RaycastHit hit;
        if (!Physics::raycast(origin, dir, length - travelled, static_cast<std::uint32_t>(clearMask), hit))
            return false;
        if (hit.collider && !hit.collider->isTrigger() && !belongsToTarget(*hit.collider)) {
            hitDistance = travelled + hit.distance;
            return true;
        }
        // A trigger or the car itself: look on from just past it.
        const float step = hit.distance + 0.01f;
        travelled += step;
        origin += dir * step;
    }
    return false;
}

} // namespace eng
