#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// A crane whose arm swings back and forth for the whole level, `dist_from_center` degrees
/// either side of where it stands, one way in `rtime` seconds. Its load's break trigger
/// calls Triggered() to hide the rope.
class CraneOperator : public eng::Component {
public:
    enum class RevAxis { X = 0, Y = 1, Z = 2 };

    RevAxis axis = RevAxis::X;
    float dist_from_center = 5.0f;   ///< degrees
    float rtime = 1.0f;              ///< seconds one way
    eng::Ref<eng::Transform> RotObj; ///< the swinging part
    eng::Ref<eng::GameObject> Rope;

    void Triggered();

    void start() override;

    static void reflect(eng::TypeBuilder<CraneOperator>& t);
};

} // namespace game
