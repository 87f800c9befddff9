/*
 * Evaluates a cubic segment as a polynomial in t, rebuilding the coefficients only when a control
 * point differs from the copy kept at the last build.
 */
#include "game/props/Bezier.hpp"

#include "engine/reflect/TypeRegistry.hpp"

namespace game {

void Bezier::reflect(eng::FieldList<Bezier>& f) {
    f.field("p1", &Bezier::p1).field("h1", &Bezier::h1).field("h2", &Bezier::h2).field("p2", &Bezier::p2);
}

void Bezier::setConstant() {
    const glm::vec3 c0 = p1;
    const glm::vec3 c1 = p1 + h1;
    const glm::vec3 c2 = p2 + h2;
    const glm::vec3 c3 = p2;
    // On one axis, c0..c3 = 0, 1, 2, 3 give C = 3, B = 0, A = 0, so the point is 3t.
    C = 3.0f * (c1 - c0);
    B = 3.0f * (c2 - c1) - C;
    A = c3 - c0 - C - B;
    b0 = p1;
    b1 = h1;
    b2 = h2;
    b3 = p2;
}

glm::vec3 Bezier::GetPointAtTime(float t) {
    if (p1 != b0 || h1 != b1 || h2 != b2 || p2 != b3) setConstant();
    return ((A * t + B) * t + C) * t + p1;
}

} // namespace game
