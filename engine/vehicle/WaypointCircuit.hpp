#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {

/// A route through a level laid out by waypoint objects, for computer-driven cars.
///
/// The waypoints are taken in order (the object's children in order when the list is
/// empty) and joined by straight legs; each corner is rounded off with a curve that starts
/// `cornerRadius` metres before the waypoint and ends as far after it (less on short
/// legs), so the route stays on a road laid between the waypoints. A closed circuit leads
/// from the last waypoint back to the first; an open one ends at the last.
///
/// Positions along the route are distances in metres from its start, which is where the
/// route leaves the first waypoint. On a closed circuit any distance wraps around the
/// loop (negative ones count back from the start); on an open one it is clamped to the
/// ends. Moving a waypoint re-lays the route at the next query.
class WaypointCircuit final : public Component {
public:
    static void reflect(TypeBuilder<WaypointCircuit>& t);

    std::vector<Ref<Transform>> waypoints;
    bool loop = true;
    float cornerRadius = 4.0f; ///< m each side of a corner; 0 keeps sharp corners

    /// A place on the route.
    struct RoutePoint {
        glm::vec3 position{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f}; ///< unit, the way of travel
        float distance = 0.0f;                 ///< along the route, wrapped or clamped
    };

    /// At least two distinct waypoints; otherwise every query answers with the circuit's
    /// own position and forward direction and the length is 0.
    bool valid();
    /// Metres from the start to the end (closed: once round the loop).
    float length();
    /// `distance` wrapped round a closed circuit or clamped to an open one.
    float wrap(float distance);
    glm::vec3 pointAt(float distance);
    glm::vec3 directionAt(float distance);
    RoutePoint routePoint(float distance);
    /// The route position nearest to `worldPoint`; `offRoute` (if given) receives how far
    /// the point lies from the route.
    RoutePoint nearest(const glm::vec3& worldPoint, float* offRoute = nullptr);

    /// The laid-out route as a polyline from start to end (closed: the last point repeats
    /// the first) with each point's distance from the start.
    const std::vector<glm::vec3>& points();
    const std::vector<float>& distances();
    /// Changes every time the route is laid out again, so users can redo what they
    /// derived from it.
    std::uint32_t revision();
    /// Re-reads the waypoints now.
    void rebuild();

private:
    void refresh();
    std::vector<Transform*> waypointTransforms() const;
    std::size_t segmentAt(float wrapped) const;

    std::vector<glm::vec3> pts_;
    std::vector<glm::vec3> tangents_;
    std::vector<float> cum_;
    // What the layout was made from, to notice moved or changed waypoints.
    std::vector<ObjectId> srcIds_;
    std::vector<std::uint32_t> srcVersions_;
    std::uint32_t selfVersion_ = 0;
    bool builtLoop_ = true;
    float builtRadius_ = -1.0f;
    bool built_ = false;
    bool warned_ = false;
    std::uint32_t revision_ = 0;
};

} // namespace eng
