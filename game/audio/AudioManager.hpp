#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {
class Image;
class Text;
} // namespace eng

namespace game {

/// The sound on/off button: flips the game-wide mute switch and shows its state.
class AudioManager : public eng::Component {
public:
    static inline eng::Ref<AudioManager> staticscript_audio;

    eng::Ref<eng::Image> mImg_source;
    std::string msprite_soundOn;  ///< sprite name; empty = absent
    std::string msprite_soundOff; ///< sprite name; empty = absent
    eng::Ref<eng::Text> mtext_sound;

    void SoundClick();
    void checkButtonshow();

    static void reflect(eng::TypeBuilder<AudioManager>& t);
};

} // namespace game
