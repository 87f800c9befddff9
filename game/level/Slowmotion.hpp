#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <cstdint>
#include <vector>

namespace game {

/// A slow-motion zone: the car driving in switches the view to a side camera and runs the
/// game at a fifth of its speed for half a second of game time.
class Slowmotion : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> cameras; ///< side cameras, inactive until used
    eng::Ref<eng::GameObject> mainCarCamera;        ///< "Main Camera", found at start
    std::int32_t randomCameraInt = 0;

    static constexpr float kSlowScale = 0.2f;
    static constexpr float kSlowFor = 0.5f; ///< seconds of game time

    void TimeSlowDown();
    void TimeReset();
    void ResetCamPos();

    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onDestroy() override;

    static void reflect(eng::TypeBuilder<Slowmotion>& t);

private:
    int slowed_ = 0; ///< slow-downs whose reset has not run yet
};

} // namespace game
