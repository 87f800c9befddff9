#pragma once

#include "engine/audio/AudioClip.hpp"

#include <memory>
#include <vector>

namespace eng {

/// Builds the game's sounds from oscillators, envelopes and filtered noise, so the
/// program ships no audio files. Every clip is deterministic (fixed noise seeds); the
/// loops are seamless (notes that run past the end continue at the start).
class ClipSynth {
public:
    static constexpr int kSampleRate = 22050;

    /// All standard clips, named as scene files name them.
    static std::vector<std::shared_ptr<AudioClip>> standardClips();

    static std::shared_ptr<AudioClip> menuMusic();     ///< "menu_music": calm 4-bar loop
    static std::shared_ptr<AudioClip> levelMusic();    ///< "level_music": driving 4-bar loop
    static std::shared_ptr<AudioClip> buttonClick();   ///< "button_click"
    static std::shared_ptr<AudioClip> levelWon();      ///< "level_won": rising bell arpeggio
    static std::shared_ptr<AudioClip> levelLost();     ///< "level_lost": falling phrase
    static std::shared_ptr<AudioClip> showroomClick(); ///< "showroom_click": wooden tock
    static std::shared_ptr<AudioClip> pageLevels();    ///< "page_levels": whoosh and a light chime
    static std::shared_ptr<AudioClip> pageCars();      ///< "page_cars": soft two-note chime
    static std::shared_ptr<AudioClip> crash();         ///< "crash": thump, crunch and metal
    static std::shared_ptr<AudioClip> engineHum();     ///< "engine_hum": 1 s loop, pitch follows speed
};

} // namespace eng
