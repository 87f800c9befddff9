#pragma once

#include "engine/audio/AudioClip.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The clips audio sources name in scene files. The process-wide library synthesizes the
/// standard clips the first time it is asked for (the audio module asks at start).
/// Main thread only: the mixer holds its own references to the clips it plays.
class ClipLibrary {
public:
    /// The library of the process, with the standard clips ("menu_music", "level_music",
    /// "button_click", "level_won", "level_lost", "showroom_click", "page_levels", "page_cars",
    /// "crash", "engine_hum").
    static ClipLibrary& global();

    /// The clip of that name, or nullptr.
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    /// Adds a clip under its name, replacing one of the same name.
    void add(std::shared_ptr<const AudioClip> clip);
    std::vector<std::string> names() const;
    /// Wall-clock milliseconds the standard clips took to synthesize.
    double synthesisMilliseconds() const { return synthesisMs_; }

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    double synthesisMs_ = 0.0;
};

} // namespace eng
