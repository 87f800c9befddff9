/*
 * Builds a car out of primitive meshes when its object awakes, then keeps the wheels on their
 * colliders. awake() creates the parts through part(), reads the size and colour fields just that
 * once, and fills wheels_ with pairs of collider and visual. lateUpdate() walks those pairs and
 * copies the collider poses, so changing a field after awake() does not alter parts already made.
 */
#include "engine/render/CarModel.hpp"

#include "engine/physics/WheelCollider.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace eng {

void CarModel::reflect(TypeBuilder<CarModel>& t) {
    t.field("bodyColor", &CarModel::bodyColor)
        .field("cabinColor", &CarModel::cabinColor)
        .field("wheelColor", &CarModel::wheelColor)
        .field("bodySize", &CarModel::bodySize)
        .field("bodyCenter", &CarModel::bodyCenter)
        .field("cabinSize", &CarModel::cabinSize)
        .field("cabinCenter", &CarModel::cabinCenter)
        .field("wheelRadius", &CarModel::wheelRadius)
        .field("wheelWidth", &CarModel::wheelWidth)
        .field("shadow", &CarModel::shadow);
}

namespace {
// The parent must be in a scene, because the new object is created through it; awake() checks this
// first. The child takes the parent's layer, so layer masks treat both alike.
MeshRenderer& part(GameObject& parent, const std::string& name, const char* mesh, glm::vec3 pos, glm::vec3 scale,
                   Color color) {
    Scene* scene = parent.scene();
    GameObject& g = scene->createObject(name, &parent.transform());
    g.setLayer(parent.layer());
    g.transform().setLocalPosition(pos);
    g.transform().setLocalScale(scale);
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material.color = color;
    return r;
}

// The cylinder stands along Y; a wheel's axle is the car's X.
const glm::quat kAxleTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
} // namespace

void CarModel::awake() {
    GameObject& car = gameObject();
    if (!car.scene()) return;
    auto& b = part(car, "Body", "Cube", bodyCenter, bodySize, bodyColor);
    b.material.specColor = {0.6f, 0.6f, 0.6f, 1.0f};
    b.material.shininess = 48.0f;
    body_ = &b;
    auto& c = part(car, "Cabin", "Cube", cabinCenter, cabinSize, cabinColor);
    c.material.specColor = {0.9f, 0.9f, 0.9f, 1.0f};
    c.material.shininess = 96.0f;
    cabin_ = &c;
    if (shadow) {
        // The quad is scaled in its own X and Y and turned 90 degrees about X, so its Y scale
        // becomes the length along the car. The default body gives 1.8 * 1.35 = 2.43 wide and 4.2
        // * 1.2 = 5.04 long.
        auto& s = part(car, "Shadow", "Quad", {0.0f, 0.03f, 0.0f}, {bodySize.x * 1.35f, bodySize.z * 1.2f, 1.0f},
                       Color::white());
        s.gameObject().transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        s.material.texture = TextureKind::Blob;
        s.material.unlit = true;
        s.material.transparent = true;
    }

    std::vector<WheelCollider*> colliders = car.getComponentsInChildren<WheelCollider>(true);
    const float rDefault = wheelRadius > 0.0f ? wheelRadius : 0.35f;
    auto wheelAt = [&](std::size_t i, glm::vec3 local, float r) {
        auto& w = part(car, "Wheel" + std::to_string(i), "Cylinder", local, {r * 2.0f, wheelWidth * 0.5f, r * 2.0f},
                       wheelColor);
        w.gameObject().transform().setLocalRotation(kAxleTurn);
        w.material.specColor = {0.1f, 0.1f, 0.1f, 1.0f};
        // A lighter hub so the spin shows.
        part(w.gameObject(), "Hub", "Cube", {0.0f, 0.0f, 0.0f}, {0.5f, 1.05f, 0.12f}, {0.7f, 0.7f, 0.72f, 1.0f});
        return &w.gameObject();
    };
    if (colliders.empty()) {
        // With the default sizes x = 0.9 - 0.12 = 0.78 and z = 4.2 * 0.32 = 1.344. These wheels
        // get a null collider, so lateUpdate() leaves them here.
        const float x = bodySize.x * 0.5f - wheelWidth * 0.4f, z = bodySize.z * 0.32f;
        const glm::vec3 corners[4] = {{-x, rDefault, z}, {x, rDefault, z}, {-x, rDefault, -z}, {x, rDefault, -z}};
        for (std::size_t i = 0; i < 4; ++i) wheels_.push_back({nullptr, wheelAt(i, corners[i], rDefault)});
    } else {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            WheelCollider* wc = colliders[i];
            float r = wheelRadius > 0.0f ? wheelRadius : wc->radius;
            // A collider may sit several levels below the car while the visual is the car's direct
            // child, so the centre goes through world space into the car's own space.
            glm::vec3 local = car.transform().inverseTransformPoint(wc->transform().transformPoint(wc->center));
            wheels_.push_back({wc, wheelAt(i, local, r)});
        }
        lateUpdate();
    }
}

void CarModel::lateUpdate() {
    for (const Wheel& w : wheels_) {
        WheelCollider* wc = w.collider.get();
        GameObject* v = w.visual.get();
        if (!wc || !v) continue;
        glm::vec3 pos;
        glm::quat rot;
        wc->getWorldPose(pos, rot);
        // kAxleTurn stands on the right, so it lays the cylinder along the axle first and the
        // collider's rotation then turns the result.
        v->transform().setPositionAndRotation(pos, rot * kAxleTurn);
    }
}

MeshRenderer* CarModel::body() const { return body_.get(); }
MeshRenderer* CarModel::cabin() const { return cabin_.get(); }

} // namespace eng
