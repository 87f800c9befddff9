#pragma once

#include <glm/vec2.hpp>

namespace eng {

template <class T> struct FieldList;

/// An axis-aligned rectangle. Screen rectangles are in pixels with the origin at the
/// top-left (like touches); a width or height of 0 in a setting means "the whole screen"
/// where the setting says so.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static void reflect(FieldList<Rect>& f);

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace eng
