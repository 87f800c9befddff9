#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <glm/vec3.hpp>

#include <vector>

namespace eng {

/// A small keyframe player for its own object's local pose: position, euler rotation and,
/// when asked, scale. It plays while the component is enabled, on scaled game time, and
/// holds the last key when it gets there (or starts over with `loop`). Scenes that should
/// only move on cue (a door that opens when the car arrives) keep it disabled and enable it.
///
///     {"type": "Animator", "enabled": false, "interpolation": "Smooth",
///      "keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1.5, "rotation": [0, 90, 0]}]}
class Animator final : public Component {
public:
    enum class Interpolation { Linear = 0, Smooth = 1 };

    /// One pose at a moment of the animation (seconds from its start).
    struct Key {
        float time = 0.0f;
        glm::vec3 position{0.0f}; ///< local
        glm::vec3 rotation{0.0f}; ///< local euler degrees; 0 -> 270 turns three quarters, not back a quarter
        glm::vec3 scale{1.0f};    ///< local, used only with animateScale

        static void reflect(FieldList<Key>& f);
    };

    std::vector<Key> keys; ///< in order of time
    Interpolation interpolation = Interpolation::Linear;
    bool loop = false;
    bool animatePosition = true;
    bool animateRotation = true;
    bool animateScale = false;

    static void reflect(TypeBuilder<Animator>& t);

    /// Starts again from the first key (and enables the component).
    void play();
    /// Stops where it is; enabling the component again goes on from there.
    void stop();

    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }
    /// Seconds into the animation.
    float playbackTime() const { return static_cast<float>(time_); }
    /// Seconds from the first key's time to the last one's.
    float length() const;

    void onEnable() override;
    void update() override;

private:
    void applyPose(float seconds);
    bool checkKeys();

    double time_ = 0.0;
    bool playing_ = false;
    bool finished_ = false;
    bool checked_ = false;
    bool usable_ = false;
};

} // namespace eng
