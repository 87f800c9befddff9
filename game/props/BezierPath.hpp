#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"
#include "game/props/Bezier.hpp"

#include <glm/vec3.hpp>

#include <vector>

namespace game {

/// A smooth path through its points: segment i runs from point i to point i + 1, leaving
/// along point i's handle and arriving along point i + 1's handle mirrored, so the path
/// passes each point without a kink. Its length is measured on ten chords per segment.
class BezierPath : public eng::Component {
public:
    struct PathPoint {
        glm::vec3 p1{0.0f};                  ///< world position of the point
        glm::vec3 h1{0.0f};                  ///< its handle, relative to p1
        Bezier bezier;                       ///< the segment to the next point (set up at start)
        float distance = 0.0f;               ///< the segment's length (set up at start)
        std::vector<float> internalDistance; ///< its ten chord lengths (set up at start)

        static void reflect(eng::FieldList<PathPoint>& f);
    };

    std::vector<PathPoint> points;               ///< at least two
    eng::Color color{1.0f, 0.92f, 0.016f, 1.0f}; ///< for drawing the path while editing a level
    eng::Color lineColor{1.0f, 0.0f, 0.0f, 1.0f};

    /// A point by path parameter: the whole part picks the segment, the rest runs along it.
    glm::vec3 GetPositionByT(float t);
    /// A point by length travelled from the first point.
    glm::vec3 GetPositionByDistance(float dist);
    /// The sum of the segments' lengths.
    float TotalDistance() const;

    /// Builds the segments and measures them. Runs before the path's first frame (or at the
    /// first look-up, if that comes sooner); call it again after changing the points.
    void SetupPath();

    void start() override;

    static void reflect(eng::TypeBuilder<BezierPath>& t);

private:
    glm::vec3 fallbackPoint() const;

    bool setUp_ = false;
};

} // namespace game
