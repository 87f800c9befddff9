// Lays a waypoint route out as a polyline with cumulative distances.
//
// Each corner between two legs is replaced by a quadratic Bézier from the point
// `r` before the waypoint to the point `r` after it, with the waypoint as its control
// point (r = cornerRadius, at most half of either leg), sampled finely enough that the
// chords follow the curve. The curve is tangent to both legs and stays inside the corner.
// Every vertex keeps a tangent (the mean of its two chords); a direction on a chord turns
// into those tangents near its ends, so directions change without jumps.

#include "engine/vehicle/WaypointCircuit.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
constexpr float kSame = 1e-3f;       // waypoints closer than this are one
constexpr float kDegPerPiece = 7.5f; // corner curves get a piece per this much turn
constexpr float kBlend = 0.5f;       // m at each end of a chord where its direction turns into the next

glm::vec3 safeNormal(const glm::vec3& v, const glm::vec3& fallback) {
    float l = glm::length(v);
    return l > 1e-6f ? v / l : fallback;
}
} // namespace

void WaypointCircuit::reflect(TypeBuilder<WaypointCircuit>& t) {
    t.field("waypoints", &WaypointCircuit::waypoints)
        .field("loop", &WaypointCircuit::loop)
        .field("cornerRadius", &WaypointCircuit::cornerRadius)
        .method<&WaypointCircuit::rebuild>("Rebuild");
}

std::vector<Transform*> WaypointCircuit::waypointTransforms() const {
    std::vector<Transform*> out;
    if (waypoints.empty()) {
        for (Transform* c : transform().children()) out.push_back(c);
    } else {
        for (const auto& w : waypoints)
            if (Transform* t = w.get()) out.push_back(t);
    }
    return out;
}

void WaypointCircuit::refresh() {
    // Called by every query: compares in place, without gathering the waypoints.
    bool stale = !built_ || builtLoop_ != loop || builtRadius_ != cornerRadius;
    std::size_t i = 0;
    auto same = [&](const Transform* t) {
        if (stale || !t) return;
        stale = i >= srcIds_.size() || t->id() != srcIds_[i] || t->version() != srcVersions_[i];
        ++i;
    };
    if (waypoints.empty()) {
        for (const Transform* c : transform().children()) same(c);
    } else {
        for (const auto& w : waypoints) same(w.get());
    }
    stale = stale || i != srcIds_.size();
    if (!stale && pts_.size() < 2) stale = transform().version() != selfVersion_; // the fallback pose moved
    if (stale) rebuild();
}

void WaypointCircuit::rebuild() {
    std::vector<Transform*> src = waypointTransforms();
    srcIds_.clear();
    srcVersions_.clear();
    for (Transform* t : src) {
        srcIds_.push_back(t->id());
        srcVersions_.push_back(t->version());
    }
    selfVersion_ = transform().version();
    builtLoop_ = loop;
    builtRadius_ = cornerRadius;
    built_ = true;
    ++revision_;

    // Distinct consecutive positions (on a loop the last may not repeat the first).
    std::vector<glm::vec3> wp;
    for (Transform* t : src) {
        glm::vec3 p = t->position();
        if (wp.empty() || glm::distance(wp.back(), p) > kSame) wp.push_back(p);
    }
    if (loop && wp.size() > 2 && glm::distance(wp.front(), wp.back()) <= kSame) wp.pop_back();

    pts_.clear();
    tangents_.clear();
    cum_.clear();
    if (wp.size() < 2) {
        if (!warned_)
            logWarning("WaypointCircuit on \"{}\": needs at least two waypoints apart, has {}; cars on it stay put",
                       gameObject().path(), wp.size());
        warned_ = true;
        return;
    }
    warned_ = false;

    const std::size_t n = wp.size();
    const float radius = std::isfinite(cornerRadius) ? std::max(0.0f, cornerRadius) : 0.0f;
    // The corner at waypoint i, entering from its predecessor and leaving to its successor.
    auto corner = [&](std::size_t i, std::size_t prev, std::size_t next) {
        const glm::vec3 w = wp[i];
        glm::vec3 in = w - wp[prev], out = wp[next] - w;
        float lin = glm::length(in), lout = glm::length(out);
        in /= lin;
        out /= lout;
        float r = std::min({radius, 0.5f * lin, 0.5f * lout});
        float turn = glm::degrees(std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f)));
        if (r < kSame || turn < 0.5f) {
            pts_.push_back(w);
            return;
        }
        const glm::vec3 a = w - in * r, b = w + out * r;
        int pieces = std::clamp(static_cast<int>(std::ceil(turn / kDegPerPiece)), 2, 24);
        for (int k = 0; k <= pieces; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(pieces);
            float u = 1.0f - t;
            pts_.push_back(u * u * a + 2.0f * u * t * w + t * t * b);
        }
    };

    if (loop) {
        // Start where the route leaves the first waypoint (the end of its corner curve)
        // and come round to it again through that corner.
        for (std::size_t i = 1; i < n; ++i) corner(i, i - 1, (i + 1) % n);
        corner(0, n - 1, 1);
        pts_.insert(pts_.begin(), pts_.back());
    } else {
        pts_.push_back(wp.front());
        for (std::size_t i = 1; i + 1 < n; ++i) corner(i, i - 1, i + 1);
        pts_.push_back(wp.back());
    }
    // Drop chords of no length (a corner curve meeting the next on a short leg).
    std::vector<glm::vec3> kept;
    kept.reserve(pts_.size());
    for (const glm::vec3& p : pts_)
        if (kept.empty() || glm::distance(kept.back(), p) > 1e-4f) kept.push_back(p);
    if (loop && kept.size() > 1 && glm::distance(kept.front(), kept.back()) > 1e-4f) kept.push_back(kept.front());
    if (loop && kept.size() > 1) kept.back() = kept.front();
    pts_ = std::move(kept);

    const std::size_t m = pts_.size();
    cum_.assign(m, 0.0f);
    for (std::size_t i = 1; i < m; ++i) cum_[i] = cum_[i - 1] + glm::distance(pts_[i - 1], pts_[i]);

    tangents_.assign(m, glm::vec3(0, 0, 1));
    auto chord = [&](std::size_t s) { return safeNormal(pts_[s + 1] - pts_[s], glm::vec3(0, 0, 1)); };
    for (std::size_t i = 0; i < m; ++i) {
        glm::vec3 before, after;
        if (i == 0) {
            after = chord(0);
            before = loop ? chord(m - 2) : after;
        } else if (i == m - 1) {
            before = chord(m - 2);
            after = loop ? chord(0) : before;
        } else {
            before = chord(i - 1);
            after = chord(i);
        }
        tangents_[i] = safeNormal(before + after, after);
    }
}

bool WaypointCircuit::valid() {
    refresh();
    return pts_.size() >= 2;
}

float WaypointCircuit::length() {
    refresh();
    return cum_.empty() ? 0.0f : cum_.back();
}

float WaypointCircuit::wrap(float distance) {
    float len = length();
    if (len <= 0.0f || !std::isfinite(distance)) return 0.0f;
    if (!loop) return std::clamp(distance, 0.0f, len);
    float d = std::fmod(distance, len);
    if (d < 0.0f) d += len;
    return d >= len ? 0.0f : d;
}

std::size_t WaypointCircuit::segmentAt(float d) const {
    // The last segment whose start is at or before d.
    auto it = std::upper_bound(cum_.begin(), cum_.end(), d);
    std::size_t i = it == cum_.begin() ? 0 : static_cast<std::size_t>(it - cum_.begin()) - 1;
    return std::min(i, cum_.size() - 2);
}

WaypointCircuit::RoutePoint WaypointCircuit::routePoint(float distance) {
    RoutePoint r;
    if (!valid()) {
        r.position = transform().position();
        r.direction = transform().forward();
        return r;
    }
    float d = wrap(distance);
    std::size_t s = segmentAt(d);
    float span = cum_[s + 1] - cum_[s];
    float t = span > 0.0f ? std::clamp((d - cum_[s]) / span, 0.0f, 1.0f) : 0.0f;
    r.position = glm::mix(pts_[s], pts_[s + 1], t);
    // The chord's direction, turning into the vertex tangents over the last stretch at
    // either end, so directions are continuous and long legs keep their own.
    const glm::vec3 chord = safeNormal(pts_[s + 1] - pts_[s], {0, 0, 1});
    const float blend = std::min(kBlend, 0.5f * span);
    const float fromStart = d - cum_[s], toEnd = cum_[s + 1] - d;
    glm::vec3 dir = chord;
    if (blend > 0.0f && fromStart < blend) dir = glm::mix(tangents_[s], chord, fromStart / blend);
    else if (blend > 0.0f && toEnd < blend) dir = glm::mix(tangents_[s + 1], chord, toEnd / blend);
    r.direction = safeNormal(dir, chord);
    r.distance = d;
    return r;
}

glm::vec3 WaypointCircuit::pointAt(float distance) { return routePoint(distance).position; }
glm::vec3 WaypointCircuit::directionAt(float distance) { return routePoint(distance).direction; }

WaypointCircuit::RoutePoint WaypointCircuit::nearest(const glm::vec3& p, float* offRoute) {
    if (!valid()) {
        RoutePoint r = routePoint(0.0f);
        if (offRoute) *offRoute = glm::distance(p, r.position);
        return r;
    }
    float best = std::numeric_limits<float>::infinity(), bestD = 0.0f;
    for (std::size_t s = 0; s + 1 < pts_.size(); ++s) {
        glm::vec3 a = pts_[s], ab = pts_[s + 1] - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        glm::vec3 q = a + ab * t;
        float d2 = glm::dot(p - q, p - q);
        if (d2 < best) {
            best = d2;
            bestD = cum_[s] + t * (cum_[s + 1] - cum_[s]);
        }
    }
    if (offRoute) *offRoute = std::sqrt(best);
    return routePoint(bestD);
}

const std::vector<glm::vec3>& WaypointCircuit::points() {
    refresh();
    return pts_;
}

const std::vector<float>& WaypointCircuit::distances() {
    refresh();
    return cum_;
}

std::uint32_t WaypointCircuit::revision() {
    refresh();
    return revision_;
}

} // namespace eng
