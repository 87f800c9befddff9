#pragma once

#include <glm/vec3.hpp>

namespace eng {
template <class T> struct FieldList;
}

namespace game {

/// One cubic segment from `p1` to `p2`; the handles are relative to the point they leave.
/// The polynomial's coefficients are cached and worked out again whenever a control point
/// has changed since they were.
struct Bezier {
    glm::vec3 p1{0.0f}; ///< start point
    glm::vec3 h1{0.0f}; ///< start handle, relative to p1
    glm::vec3 h2{0.0f}; ///< end handle, relative to p2
    glm::vec3 p2{0.0f}; ///< end point

    /// The point at t (0 = p1, 1 = p2).
    glm::vec3 GetPointAtTime(float t);

    static void reflect(eng::FieldList<Bezier>& f);

    // The cached polynomial A t^3 + B t^2 + C t + p1 and the inputs it came from.
    glm::vec3 A{0.0f}, B{0.0f}, C{0.0f};

private:
    void setConstant();
    glm::vec3 b0{0.0f}, b1{0.0f}, b2{0.0f}, b3{0.0f};
};

} // namespace game
