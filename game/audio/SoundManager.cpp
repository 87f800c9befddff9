/*
 * Turns named sound requests into play calls on the audio sources held in the matching fields; a
 * request whose source is absent does nothing. Instances share one static reference, taken by the
 * first to be enabled and given up when that one is disabled. The field names listed in reflect
 * also serve sourceNamed, which finds a source by text.
 */
#include "game/audio/SoundManager.hpp"

#include "engine/audio/AudioModule.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/runtime/Engine.hpp"
#include "game/core/Options.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/level/GameManager.hpp"

namespace game {

namespace {
void playSource(const eng::Ref<eng::AudioSource>& s) {
    if (eng::AudioSource* a = s.get()) a->play();
}
} // namespace

void SoundManager::reflect(eng::TypeBuilder<SoundManager>& t) {
    t.field("audio_menu", &SoundManager::audio_menu)
        .field("audio_inGame", &SoundManager::audio_inGame)
        .field("audio_btn", &SoundManager::audio_btn)
        .field("audio_levelSelection", &SoundManager::audio_levelSelection)
        .field("audio_carSelection", &SoundManager::audio_carSelection)
        .field("audio_levelWin", &SoundManager::audio_levelWin)
        .field("audio_levelFail", &SoundManager::audio_levelFail)
        .field("audio_nextCarClick", &SoundManager::audio_nextCarClick)
        .field("audio_pregameFail", &SoundManager::audio_pregameFail)
        .method<&SoundManager::MenuMusic>("MenuMusic")
        .method<&SoundManager::InGameMusic>("InGameMusic")
        .method<&SoundManager::ButtonSound>("ButtonSound")
        .method<&SoundManager::LevelSelectionPage>("LevelSelectionPage")
        .method<&SoundManager::CarSelectionPage>("CarSelectionPage")
        .method<&SoundManager::LevelWin>("LevelWin")
        .method<&SoundManager::LevelFail>("LevelFail")
        .method<&SoundManager::NextCarClick>("NextCarClick")
        .method<&SoundManager::PreGameFailSound>("PreGameFailSound")
        .method<&SoundManager::StopIngameSound>("StopIngameSound")
        .method<&SoundManager::Ambience>("Ambience");
}

// Static, so it can run without a SoundManager instance. With no current engine or no audio module
// it returns early and leaves both buses as they were.
void SoundManager::ApplyVolumes() {
    eng::Engine* engine = eng::Engine::currentOrNull();
    auto* audio = engine ? engine->module<eng::AudioModule>() : nullptr;
    if (!audio) return;
    const auto gain = [](std::string_view key) {
        const float t = static_cast<float>(options::read(key)) / 100.0f;
        // A stored 50 becomes 0.5 and gives a gain of 0.25; 100 gives 1 and 0 gives silence.
        return t * t;
    };
    audio->setBusVolume(eng::AudioBus::Music, gain(options::kMusicVolume));
    audio->setBusVolume(eng::AudioBus::Effects, gain(options::kEffectsVolume));
}

// The two music sources play on the music bus whatever the scene says, and the player's
// volumes hold from the scene's first sound on.
void SoundManager::awake() {
    for (const auto* music : {&audio_menu, &audio_inGame})
        if (eng::AudioSource* s = music->get()) s->bus = eng::AudioBus::Music;
    ApplyVolumes();
}

void SoundManager::onEnable() {
    if (!staticscript) staticscript = this;
}

void SoundManager::onDisable() {
    // Another instance may hold the reference, so it is cleared only when it points here.
    if (staticscript.get() == this) staticscript.reset();
}

// The music of the scene: the menu's where the main menu is, else the level's.
void SoundManager::start() {
    // The menu wins if both managers are registered; with neither, no music starts.
    if (MenuManager_New::staticscript) MenuMusic();
    else if (GameManager::staticscript) InGameMusic();
}

void SoundManager::MenuMusic() { playSource(audio_menu); }
void SoundManager::InGameMusic() { playSource(audio_inGame); }
void SoundManager::ButtonSound() { playSource(audio_btn); }
void SoundManager::LevelSelectionPage() { playSource(audio_levelSelection); }
void SoundManager::CarSelectionPage() { playSource(audio_carSelection); }
void SoundManager::LevelWin() { playSource(audio_levelWin); }
void SoundManager::LevelFail() { playSource(audio_levelFail); }
void SoundManager::NextCarClick() { playSource(audio_nextCarClick); }
void SoundManager::PreGameFailSound() { playSource(audio_pregameFail); }
void SoundManager::Ambience() {}

// Stops the level music alone; the other sources are left as they are.
void SoundManager::StopIngameSound() {
    if (eng::AudioSource* a = audio_inGame.get()) a->stop();
}

// Finds the field through the reflected type data, so a name must match one given in reflect
// exactly. The result is also nullptr when the field exists but its reference is empty.
eng::AudioSource* SoundManager::sourceNamed(const std::string& field) const {
    const eng::TypeInfo* t = type();
    if (!t) return nullptr;
    const auto* f = t->fields.find(field);
    // The static_cast below checks nothing itself, so the field's type must match exactly before
    // its address is read as an audio source reference.
    if (!f || f->type != typeid(eng::Ref<eng::AudioSource>)) return nullptr;
    // Constness is dropped only to get the field's address; nothing is assigned through it.
    auto* self = const_cast<SoundManager*>(this);
    return static_cast<eng::Ref<eng::AudioSource>*>(f->address(*self))->get();
}

} // namespace game
