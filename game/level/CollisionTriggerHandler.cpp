#include "game/level/CollisionTriggerHandler.hpp"

#include "engine/physics/Collider.hpp"

namespace game {

namespace {
bool isParkTrigger(const eng::Collider& c) { return c.isTrigger() && c.gameObject().compareTag("ParkTrigger"); }
} // namespace

void CollisionTriggerHandler::reflect(eng::TypeBuilder<CollisionTriggerHandler>& t) {
    t.field("mb_inParkZone", &CollisionTriggerHandler::mb_inParkZone);
}

// Leaving any spot trigger counts as outside, even while another overlapping one holds the car.
void CollisionTriggerHandler::onTriggerEnter(eng::Collider& other) {
    if (isParkTrigger(other)) mb_inParkZone = true;
}

void CollisionTriggerHandler::onTriggerExit(eng::Collider& other) {
    if (isParkTrigger(other)) mb_inParkZone = false;
}

} // namespace game
