#include "app/AutopilotTrailer.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/level/GameManager.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

namespace app {

float AutopilotTrailer::reachBehind(const eng::VehicleController& car) {
    const game::GameManager* gm = game::GameManager::staticscript.get();
    if (!gm || gm->currentCar.get() != &car) return 0.0f;
    const eng::Rigidbody* body = gm->currentTrailerRigidBody.get();
    if (!body || !body->gameObject().activeInHierarchy()) return 0.0f;
    // The corners of the trailer's boxes, measured back along the car.
    const eng::Transform& ct = car.transform();
    float reach = 0.0f;
    for (const eng::BoxCollider* box : body->gameObject().getComponentsInChildren<eng::BoxCollider>()) {
        if (box->isTrigger()) continue;
        const eng::Transform& bt = box->transform();
        for (float end : {-0.5f, 0.5f}) {
            const glm::vec3 local = box->center() + glm::vec3(0.0f, 0.0f, end * box->size().z);
            const glm::vec3 world = bt.position() + bt.rotation() * (local * bt.lossyScale());
            reach = std::max(reach, glm::dot(ct.position() - world, ct.forward()));
        }
    }
    return reach;
}

} // namespace app
