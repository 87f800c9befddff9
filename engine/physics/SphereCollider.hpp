#pragma once

#include "engine/physics/Collider.hpp"

namespace eng {

/// A sphere of `radius` around `center` (scaled by the largest axis of the object's scale).
class SphereCollider final : public Collider {
public:
    static void reflect(TypeBuilder<SphereCollider>& t) {
        reflectBase(t);
        t.field("radius", &SphereCollider::radius_);
    }

    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Sphere;
        s.radius = radius_;
        return s;
    }

private:
    float radius_ = 0.5f;
};

} // namespace eng
