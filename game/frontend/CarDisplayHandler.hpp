#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

#include <vector>

namespace eng {
class MeshRenderer;
}

namespace game {

/// A showroom car. When the camera arrives it is presented: it turns once on its
/// turntable while its lamps flash, and the camera is told to bring the screen up.
class CarDisplayHandler : public eng::Component {
public:
    glm::vec3 mv_goToPosi{0.0f};
    glm::vec3 mv_backToPosi{0.0f};
    std::vector<eng::Ref<eng::Transform>> wheelTransform;
    eng::Ref<eng::Transform> mt_turntable;             ///< the part that turns (the car on its plate)
    std::vector<eng::Ref<eng::MeshRenderer>> mr_lamps; ///< flash on arrival
    eng::Color mc_lampOn{1.0f, 0.95f, 0.7f, 1.0f};

    void GoForward();
    void GoBackward();

    void awake() override;

    static void reflect(eng::TypeBuilder<CarDisplayHandler>& t);

private:
    std::vector<eng::Color> lampOff_;
    float restYaw_ = 0.0f;
};

} // namespace game
