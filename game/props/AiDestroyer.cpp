#include "game/props/AiDestroyer.hpp"

#include "engine/physics/Collider.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/level/GameManager.hpp"

namespace game {

void AiDestroyer::reflect(eng::TypeBuilder<AiDestroyer>& t) {
    t.method<&AiDestroyer::CallPreGameFailPopUp>("CallPreGameFailPopUp");
}

void AiDestroyer::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (SoundManager* sound = SoundManager::staticscript.get()) sound->PreGameFailSound();
    invoke(&AiDestroyer::CallPreGameFailPopUp, 1.0f);
}

void AiDestroyer::CallPreGameFailPopUp() {
    // The level only acts on it during play; outside a level there is nobody to ask.
    if (auto* gm = GameManager::staticscript.get()) gm->PreLevelFail();
}

} // namespace game
