/*
 * Holds a colour as four floats, opaque white by default, and converts it to and from a glm::vec4
 * in r, g, b, a order without clamping.
 */
#pragma once

#include <glm/vec4.hpp>

namespace eng {

/// An RGBA colour with components in 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    glm::vec4 vec() const { return {r, g, b, a}; }
    static Color fromVec(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Transparent black: alpha is 0 too, unlike black().
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

} // namespace eng
