#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <cstdint>
#include <glm/vec3.hpp>

namespace game {

/// A numbered save point ("SavePoint", "SavePoint1", "SavePoint2"): records which one the car
/// passed last and where. The resume itself uses the SavePointHandler.
class SavePoint_GTA : public eng::Component {
public:
    static inline eng::Ref<SavePoint_GTA> mee;
    static inline std::int32_t savePointNum = 0;
    glm::vec3 savePointPos{0.0f};

    void awake() override;
    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<SavePoint_GTA>& t);
};

} // namespace game
