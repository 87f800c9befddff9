#include "game/props/AiDestroyer.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/runtime/Engine.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/level/GameManager.hpp"

namespace game {

void AiDestroyer::reflect(eng::TypeBuilder<AiDestroyer>& t) {
    t.method<&AiDestroyer::CallPreGameFailPopUp>("CallPreGameFailPopUp");
}

void AiDestroyer::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (SoundManager* sound = SoundManager::staticscript.get()) sound->PreGameFailSound();
    engine().input().rumble(0.8f, 0.35f); // a pad that can shakes with the crash
    invoke(&AiDestroyer::CallPreGameFailPopUp, 1.0f);
}

void AiDestroyer::CallPreGameFailPopUp() {
    // The level only acts on it during play; outside a level there is nobody to ask.
    if (auto* gm = GameManager::staticscript.get()) gm->PreLevelFail();
}

} // namespace game
