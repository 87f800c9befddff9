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
    std::string msprite_soundOn;     ///< sprite name; empty = absent
    std::string msprite_soundOff;    ///< sprite name; empty = absent
    eng::Ref<eng::Text> mtext_sound; ///< shows "/" while muted when there is no sprite for it

    /// Flips the switch: the button's look, the listener volume and a log line follow.
    void SoundClick();
    /// Shows the switch as it stands: the sprite of the state, or else the label.
    void checkButtonshow();

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<AudioManager>& t);
};

} // namespace game
