/*
 * Moves its object along a path by advancing t every frame and asking the path for the matching
 * position. The step from the previous position gives both the facing and the end test, so
 * lastpoint must hold the position of the frame before.
 */
#include "game/props/BezierController.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"
#include "game/props/BezierPath.hpp"

namespace game {

void BezierController::reflect(eng::TypeBuilder<BezierController>& t) {
    t.field("path", &BezierController::path)
        .field("speed", &BezierController::speed)
        .field("byDist", &BezierController::byDist)
        .field("t", &BezierController::t)
        .field("started", &BezierController::started)
        .field("lastpoint", &BezierController::lastpoint);
}

void BezierController::start() { lastpoint = transform().position(); }

void BezierController::update() {
    if (!started || ended_) return;
    BezierPath* p = path.get();
    if (!p) {
        if (!warnedNoPath_) eng::logWarning("BezierController on \"{}\" has no path to follow", gameObject().path());
        warnedNoPath_ = true;
        return;
    }
    // With speed 2 and a 0.5 s frame, t grows by 1: one segment by parameter, or one unit by
    // distance.
    t += speed * engine().time().deltaTime;
    const glm::vec3 next = byDist ? p->GetPositionByDistance(t) : p->GetPositionByT(t);
    eng::Transform& self = transform();
    self.setPosition(next);
    // An exact comparison works because the path returns the same end point for every t beyond its
    // end.
    if (next != lastpoint) {
        self.lookAt(next + (next - lastpoint));
    } else {
        // The end of the path: the whole prop goes (the follower itself when it stands alone).
        ended_ = true;
        eng::Transform* parent = self.parent();
        engine().destroy(parent ? parent->gameObject() : gameObject());
        eng::logInfo("PATH ENDED..");
    }
    lastpoint = next;
}

} // namespace game
