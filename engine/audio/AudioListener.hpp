#pragma once

#include "engine/scene/Component.hpp"

#include <atomic>

namespace eng {

/// The ear of the scene (usually on the main camera) and the global volume every sound
/// is heard at: 0 mutes the game, 1 is full volume. The volume belongs to the process,
/// not to a scene, so it holds across scene changes.
class AudioListener : public Component {
public:
    /// Clamped to 0..1; a value that is not a number is logged and ignored.
    static void setVolume(float volume);
    static float volume();

private:
    static std::atomic<float> volume_;
};

} // namespace eng
