#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace eng {
class AudioSource;
}

namespace game {

/// Every sound of a scene, one audio source each. Other components ask for a sound through
/// the registered instance and go on without one when the scene has none.
class SoundManager : public eng::Component {
public:
    static inline eng::Ref<SoundManager> staticscript;

    eng::Ref<eng::AudioSource> audio_menu;
    eng::Ref<eng::AudioSource> audio_inGame;
    eng::Ref<eng::AudioSource> audio_btn;
    eng::Ref<eng::AudioSource> audio_levelSelection;
    eng::Ref<eng::AudioSource> audio_carSelection;
    eng::Ref<eng::AudioSource> audio_levelWin;
    eng::Ref<eng::AudioSource> audio_levelFail;
    eng::Ref<eng::AudioSource> audio_nextCarClick;
    eng::Ref<eng::AudioSource> audio_pregameFail;

    void MenuMusic();
    void InGameMusic();
    void ButtonSound();
    void LevelSelectionPage();
    void CarSelectionPage();
    void LevelWin();
    void LevelFail();
    void NextCarClick();
    void PreGameFailSound();
    void StopIngameSound();
    /// The showroom has no ambient sound; kept as the place to add one.
    void Ambience();

    /// The player's music and effects volumes to the mixer's two buses (a slider's 0..100
    /// heard as its square, so the middle of the slider sounds half as loud).
    static void ApplyVolumes();

    /// The source of a field by its name ("audio_menu"), or nullptr (scripts, tests).
    eng::AudioSource* sourceNamed(const std::string& field) const;

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<SoundManager>& t);
};

} // namespace game
