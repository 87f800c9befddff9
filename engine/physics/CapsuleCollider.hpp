/*
 * Holds a capsule's radius, height and axis, lists them for content loading, and copies them into
 * a ColliderShape on request; each setter stores its value first and then calls shapeChanged, so
 * the physics world is told about the new one.
 */
#pragma once

#include "engine/physics/Collider.hpp"

namespace eng {

/// A capsule around `center` along `direction` (0 = X, 1 = Y, 2 = Z); `height` is end to
/// end, caps included.
class CapsuleCollider final : public Collider {
public:
    static void reflect(TypeBuilder<CapsuleCollider>& t) {
        reflectBase(t);
        t.field("radius", &CapsuleCollider::radius_)
            .field("height", &CapsuleCollider::height_)
            .field("direction", &CapsuleCollider::direction_);
    }

    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    void setHeight(float h) {
        height_ = h;
        shapeChanged();
    }
    void setDirection(int d) {
        direction_ = d;
        shapeChanged();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.radius = radius_;
        s.height = height_;
        s.direction = direction_;
        return s;
    }

private:
    float radius_ = 0.5f;
    // With the default radius, the straight part between the caps is 2.0 - 2 * 0.5 = 1.0 long.
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace eng
