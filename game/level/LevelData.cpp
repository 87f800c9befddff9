// The level's own checks. A level is judged as it will be when it is played: its object
// active, the other levels and the cars (all inactive in the scene) out of the way.
#include "game/level/LevelData.hpp"

#include "engine/io/Content.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/Scene.hpp"
#include "game/level/PathIndicator.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr const char* kMarkerTags[] = {"FrontZone", "BackZone", "LeftZone", "RightZone"};
constexpr const char* kMarkerLayer = "ParkingZone";
constexpr const char* kParkTriggerTag = "ParkTrigger";
constexpr const char* kPlayerTag = "Player";

/// Every object of the subtree under `root`, itself first.
std::vector<eng::GameObject*> subtree(eng::GameObject& root) {
    // The list is both result and work queue: a root with children A and B, where A holds C, gives
    // root, A, B, C. It grows while being walked, so the loop uses an index, which stays valid
    // when the vector reallocates.
    std::vector<eng::GameObject*> out{&root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (eng::Transform* c : out[i]->transform().children()) out.push_back(&c->gameObject());
    return out;
}

/// Whether the object will be active while `level` is played: it and its parents are
/// switched on, the level object counting as on.
bool activeWhilePlayed(const eng::GameObject& g, const eng::GameObject& level) {
    // The level is recognised before its own switch is read, so an inactive level still counts as
    // on and nothing above it matters. Objects of another, inactive level reach that level's
    // switch and are ruled out.
    for (const eng::Transform* t = &g.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &level) return true;
        if (!t->gameObject().activeSelf()) return false;
    }
    return true;
}

// Looks at the object and all its parents, so an untagged part of a car is still recognised as
// belonging to the player.
bool underPlayer(const eng::GameObject& g) {
    for (const eng::Transform* t = &g.transform(); t; t = t->parent())
        if (t->gameObject().tag() == kPlayerTag) return true;
    return false;
}

/// Whether a world point lies inside a solid collider's shape.
bool inside(const eng::Collider& c, const glm::vec3& world) {
    // The point is moved into the collider's own space, so it can be compared with the unscaled
    // sizes there. Comparisons are strict: with a box 4 wide, x = 1.9 is inside and x = 2 is not.
    const eng::ColliderShape s = c.shape();
    const glm::vec3 p = c.transform().inverseTransformPoint(world) - c.center();
    switch (s.kind) {
    case eng::ColliderShape::Kind::Box:
        return std::fabs(p.x) < s.size.x * 0.5f && std::fabs(p.y) < s.size.y * 0.5f && std::fabs(p.z) < s.size.z * 0.5f;
    case eng::ColliderShape::Kind::Sphere: return glm::length(p) < s.radius;
    case eng::ColliderShape::Kind::Capsule: {
        // The direction is used as a vector index, so it is held to 0, 1 or 2.
        const int axis = std::clamp(s.direction, 0, 2);
        // Half the length of the capsule's inner segment. With height 4 and radius 1 it is 1: a
        // point 1.5 along the axis is 0.5 from the segment and inside, while one at 2.2 is 1.2
        // away and outside. A height below twice the radius gives 0, which leaves a sphere.
        const float half = std::max(0.0f, s.height * 0.5f - s.radius);
        glm::vec3 q = p;
        q[axis] -= std::clamp(p[axis], -half, half);
        return glm::length(q) < s.radius;
    }
    }
    // A shape of a kind not handled above counts as not containing the point.
    return false;
}

/// The solid collider the start point is in, or nullptr: scenery of the scene and of this
/// level, never the cars.
const eng::Collider* wallAt(const eng::GameObject& level, const glm::vec3& point) {
    eng::Scene* scene = level.scene();
    if (!scene) return nullptr;
    for (eng::GameObject* g : scene->allObjects()) {
        if (!activeWhilePlayed(*g, level) || underPlayer(*g)) continue;
        for (const auto& comp : g->components()) {
            const auto* c = dynamic_cast<const eng::Collider*>(comp.get());
            // Triggers and disabled colliders do not block a car, so a start point within one is
            // accepted. The first match is enough, since the caller reports a single wall.
            if (c && c->enabled() && !c->isTrigger() && inside(*c, point)) return c;
        }
    }
    return nullptr;
}

// With trigger false, a collider of either sort counts; with true, only a trigger volume does.
bool hasCollider(const eng::GameObject& g, bool trigger) {
    for (const auto& comp : g.components())
        if (const auto* c = dynamic_cast<const eng::Collider*>(comp.get()); c && (!trigger || c->isTrigger()))
            return true;
    return false;
}

void checkSpot(eng::GameObject& spot, std::size_t index, int markerLayer, eng::CheckReport& report) {
    const std::vector<eng::GameObject*> all = subtree(spot);
    const std::string name = "entry " + std::to_string(index) + " (\"" + spot.name() + "\")";
    for (const char* tag : kMarkerTags) {
        // Tag, layer and collider must all be found on the same object; having them spread over a
        // parent and its child does not count. Inactive objects are accepted, as subtree does not
        // look at switches.
        const bool found = std::any_of(all.begin(), all.end(), [&](const eng::GameObject* g) {
            return g->tag() == tag && g->layer() == markerLayer && hasCollider(*g, false);
        });
        if (!found)
            report.problem("mg_parkingPathArray", name + " has no marker tagged \"" + std::string(tag) +
                                                      "\" with a collider on the layer \"" + kMarkerLayer + "\"");
    }
    const bool trigger = std::any_of(all.begin(), all.end(), [](const eng::GameObject* g) {
        return g->tag() == kParkTriggerTag && hasCollider(*g, true);
    });
    if (!trigger)
        report.problem("mg_parkingPathArray",
                       name + " has no trigger volume tagged \"" + std::string(kParkTriggerTag) + "\"");
}

} // namespace

// Registers CheckLevel, the stricter of the two checks, as the one run on content; it calls
// CheckPlayable itself.
void LevelData::reflect(eng::TypeBuilder<LevelData>& t) {
    t.field("enum_missionType", &LevelData::enum_missionType)
        .field("mt_startPosition", &LevelData::mt_startPosition, eng::required)
        .field("mf_timer", &LevelData::mf_timer)
        .field("mi_numberOfParkings", &LevelData::mi_numberOfParkings)
        .field("mg_parkingPathArray", &LevelData::mg_parkingPathArray, eng::required)
        .check(&LevelData::CheckLevel);
}

// Adds a problem for each fault and carries on, so one pass lists everything wrong with the level.
void LevelData::CheckPlayable(eng::CheckReport& report) const {
    const eng::GameObject& level = gameObject();

    if (const eng::Transform* start = mt_startPosition.get()) {
        if (const eng::Collider* wall = wallAt(level, start->position()))
            report.problem("mt_startPosition", "the start point \"" + start->gameObject().path() + "\" is inside \"" +
                                                   wall->gameObject().path() + "\"");
    } else {
        report.problem("mt_startPosition", "the level has no start point");
    }

    const std::size_t spots = mg_parkingPathArray.size();
    if (spots == 0) report.problem("mg_parkingPathArray", "the level lists no parking spot");
    // The sign is tested before the cast, since -1 would become a huge unsigned number. Listing
    // more spots than asked for is fine: 2 asked and 3 listed passes, 3 asked and 2 listed does
    // not.
    if (mi_numberOfParkings <= 0)
        report.problem("mi_numberOfParkings", "the level must ask for at least one spot (it asks for " +
                                                  std::to_string(mi_numberOfParkings) + ")");
    else if (static_cast<std::size_t>(mi_numberOfParkings) > spots)
        report.problem("mi_numberOfParkings", "the level asks for " + std::to_string(mi_numberOfParkings) +
                                                  " spots but mg_parkingPathArray lists " + std::to_string(spots));

    if (enum_missionType == e_MissionType::TimerBased) {
        // A negative count, already reported above, is taken as 0 here so the cast stays
        // meaningful.
        const std::size_t needed = static_cast<std::size_t>(std::max(mi_numberOfParkings, 0));
        if (mf_timer.size() < needed)
            report.problem("mf_timer", "a timed level needs a countdown for each of its " + std::to_string(needed) +
                                           " spots, it has " + std::to_string(mf_timer.size()));
        // Countdowns beyond the needed number are ignored. The negated comparison also catches a
        // value that is not a number, which a plain test for zero or less would let through.
        for (std::size_t i = 0; i < mf_timer.size() && i < needed; ++i)
            if (!(mf_timer[i] > 0.0f))
                report.problem("mf_timer", "countdown " + std::to_string(i) + " must be more than 0 s");
    }

    // Stays -1 when the level has no scene or the engine has no content, and that is reported like
    // a missing layer.
    int markerLayer = -1;
    if (eng::Scene* scene = level.scene(); scene && scene->engine().hasContent())
        markerLayer = scene->engine().content().layerIndex(kMarkerLayer);
    if (markerLayer < 0) report.problem("", std::string("the content has no layer \"") + kMarkerLayer + "\"");
    // Goes through every listed spot, including those beyond the number asked for.
    for (std::size_t i = 0; i < spots; ++i) {
        eng::GameObject* spot = mg_parkingPathArray[i].get();
        if (!spot) {
            report.problem("mg_parkingPathArray", "entry " + std::to_string(i) + " names no object");
            continue;
        }
        checkSpot(*spot, i, markerLayer, report);
        // This follows the parents up to the level, so a first spot that is switched on under a
        // switched-off parent is reported too.
        if (i == 0 && !activeWhilePlayed(*spot, level))
            report.problem("mg_parkingPathArray", "the first spot (\"" + spot->name() + "\") must start active");
    }
}

void LevelData::CheckLevel(eng::CheckReport& report) const {
    if (enum_missionType != e_MissionType::TimerBased && enum_missionType != e_MissionType::Crash)
        report.problem("enum_missionType", "the level has no mission type (TimerBased or Crash)");
    CheckPlayable(report);
    for (std::size_t i = 0; i < mg_parkingPathArray.size(); ++i) {
        eng::GameObject* spot = mg_parkingPathArray[i].get();
        // CheckPlayable has already reported the empty entry.
        if (!spot) continue;
        if (!spot->getComponentInChildren<PathIndicator>(true))
            report.problem("mg_parkingPathArray", "entry " + std::to_string(i) + " (\"" + spot->name() +
                                                      "\") has no route (a PathIndicator with its gates)");
        // Only the spot's own switch is read here, so being hidden by an inactive parent is not
        // enough.
        if (i > 0 && spot->activeSelf())
            report.problem("mg_parkingPathArray", "entry " + std::to_string(i) + " (\"" + spot->name() +
                                                      "\") must start inactive: it is switched on in its turn");
    }
}

} // namespace game
