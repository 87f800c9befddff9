#include "game/props/AiDestroyer.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "game/level/GameManager.hpp"

namespace game {

void AiDestroyer::reflect(eng::TypeBuilder<AiDestroyer>& t) {
    t.method<&AiDestroyer::CallPreGameFailPopUp>("CallPreGameFailPopUp");
}

void AiDestroyer::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // The crash sound; the sound manager takes this over once it exists.
    if (auto* crash = gameObject().getComponent<eng::AudioSource>()) crash->play();
    invoke(&AiDestroyer::CallPreGameFailPopUp, 1.0f);
}

void AiDestroyer::CallPreGameFailPopUp() {
    // The level only acts on it during play; outside a level there is nobody to ask.
    if (auto* gm = GameManager::staticscript.get()) gm->PreLevelFail();
}

} // namespace game
