#pragma once

#include <cstdint>

namespace eng {

/// The clock of one engine. Game time = real time x time scale; accumulated in double.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;         ///< scaled seconds of this frame (the fixed step inside fixed steps)
    float unscaledDeltaTime = 0.0f; ///< real seconds of this frame
    double time = 0.0;              ///< game seconds since start
    double unscaledTime = 0.0;      ///< real seconds since start
    double fixedTime = 0.0;         ///< game seconds of fixed steps run so far
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f; ///< at most this much game time goes into fixed steps per frame
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    /// Fraction of a fixed step since the last one, for rendering interpolation.
    float fixedAlpha = 0.0f;
};

} // namespace eng
