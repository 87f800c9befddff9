#pragma once

#include "engine/physics/Collider.hpp"

namespace eng {

/// A box of `size` (full extents, object space) around `center`.
class BoxCollider final : public Collider {
public:
    static void reflect(TypeBuilder<BoxCollider>& t) {
        reflectBase(t);
        t.field("size", &BoxCollider::size_);
    }

    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s) {
        size_ = s;
        shapeChanged();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.size = size_;
        return s;
    }

private:
    glm::vec3 size_{1.0f};
};

} // namespace eng
