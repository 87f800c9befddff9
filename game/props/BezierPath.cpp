// Path set-up and look-up. By distance, the path is walked segment by segment, then chord by
// chord inside the segment it ends in, and the last stretch is a straight-line share of that
// chord turned back into the segment's parameter.

#include "game/props/BezierPath.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr int kChords = 10;
}

void BezierPath::PathPoint::reflect(eng::FieldList<PathPoint>& f) {
    f.field("p1", &PathPoint::p1)
        .field("h1", &PathPoint::h1)
        .field("bezier", &PathPoint::bezier)
        .field("distance", &PathPoint::distance)
        .field("internalDistance", &PathPoint::internalDistance);
}

void BezierPath::reflect(eng::TypeBuilder<BezierPath>& t) {
    t.field("points", &BezierPath::points)
        .field("color", &BezierPath::color)
        .field("lineColor", &BezierPath::lineColor);
}

void BezierPath::start() {
    if (points.size() < 2)
        eng::logWarning("BezierPath on \"{}\" needs at least two points; it has {}", gameObject().path(),
                        points.size());
    SetupPath();
}

void BezierPath::SetupPath() {
    setUp_ = true;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        PathPoint& p = points[i];
        const PathPoint& next = points[i + 1];
        p.bezier.p1 = p.p1;
        p.bezier.h1 = p.h1;
        p.bezier.p2 = next.p1;
        p.bezier.h2 = -next.h1;
        // Always ten chords, and the length measured afresh, so a list given in the scene
        // (or a second set-up) cannot leave a short array or a doubled length behind.
        p.internalDistance.assign(kChords, 0.0f);
        p.distance = 0.0f;
        for (int j = 0; j < kChords; ++j) {
            const float t0 = static_cast<float>(j) / kChords;
            const float t1 = t0 + 1.0f / kChords;
            const float len = glm::distance(p.bezier.GetPointAtTime(t1), p.bezier.GetPointAtTime(t0));
            p.internalDistance[static_cast<std::size_t>(j)] = len;
            p.distance += len;
        }
    }
}

float BezierPath::TotalDistance() const {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) sum += points[i].distance;
    return sum;
}

glm::vec3 BezierPath::fallbackPoint() const { return points.empty() ? transform().position() : points.front().p1; }

glm::vec3 BezierPath::GetPositionByT(float t) {
    if (points.size() < 2) return fallbackPoint();
    if (!setUp_) SetupPath(); // asked before the path's first frame
    const float last = static_cast<float>(points.size() - 1);
    if (!(t < last)) return points[points.size() - 2].bezier.GetPointAtTime(1.0f); // NaN lands here too
    if (t <= 0.0f) return points.front().bezier.GetPointAtTime(0.0f);
    const float whole = std::trunc(t);
    return points[static_cast<std::size_t>(whole)].bezier.GetPointAtTime(t - whole);
}

glm::vec3 BezierPath::GetPositionByDistance(float dist) {
    if (points.size() < 2) return fallbackPoint();
    if (!setUp_) SetupPath(); // asked before the path's first frame
    if (!(dist > 0.0f)) return points.front().bezier.GetPointAtTime(0.0f);
    const std::size_t segments = points.size() - 1;
    std::size_t i = 0;
    while (dist > 0.0f) {
        if (i >= segments) return points[segments - 1].bezier.GetPointAtTime(1.0f);
        dist -= points[i].distance;
        ++i;
    }
    --i;
    PathPoint& seg = points[i];
    dist += seg.distance;
    int j = 0;
    for (; j < kChords; ++j) {
        const float chord = seg.internalDistance[static_cast<std::size_t>(j)];
        if (dist - chord <= 0.0f || j == kChords - 1) break;
        dist -= chord;
    }
    const float chord = seg.internalDistance[static_cast<std::size_t>(j)];
    // A chord of no length (a segment that doubles back on itself) counts as passed.
    const float f = chord > 0.0f ? std::clamp(dist / chord, 0.0f, 1.0f) : 1.0f;
    return seg.bezier.GetPointAtTime((static_cast<float>(j) + f) / kChords);
}

} // namespace game
