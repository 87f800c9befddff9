#pragma once

#include <string>
#include <vector>

namespace eng {

/// A mono sound in memory: samples in -1..1 at its own sample rate. The mixer resamples
/// it to the device rate (and by a source's pitch) as it plays.
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;

    double length() const {
        return samples.empty() || sampleRate <= 0 ? 0.0 : static_cast<double>(samples.size()) / sampleRate;
    }
};

} // namespace eng
