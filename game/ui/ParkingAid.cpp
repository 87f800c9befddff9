/*
 * Every frame update works out one answer, whether the car is being driven inside a park trigger
 * with the aid switched on, and both the lights and the glow of the current spot's lines follow
 * it. While the answer is yes, the parking rays are cast and each light is painted by its own ray.
 * showLights and glow remember what they last applied, so calling them every frame switches
 * nothing twice, and onDisable puts everything out through the same two.
 */
#include "game/ui/ParkingAid.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/Options.hpp"
#include "game/core/Palette.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/GameManager.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/ui/ParkingLinesGlow.hpp"

namespace game {

void ParkingAid::reflect(eng::TypeBuilder<ParkingAid>& t) {
    t.field("mg_lights", &ParkingAid::mg_lights)
        .field("mImg_front", &ParkingAid::mImg_front)
        .field("mImg_back", &ParkingAid::mImg_back)
        .field("mImg_left", &ParkingAid::mImg_left)
        .field("mImg_right", &ParkingAid::mImg_right)
        .field("mc_seen", &ParkingAid::mc_seen)
        .field("mc_missed", &ParkingAid::mc_missed);
}

bool ParkingAid::IsOn() { return options::on(options::kParkingAid); }

void ParkingAid::SetOn(bool on) { options::write(options::kParkingAid, on ? 1 : 0); }

void ParkingAid::awake() {
    // The order must match the array in update, which restores each sprite by the same index.
    const eng::Image* lights[] = {mImg_front.get(), mImg_back.get(), mImg_left.get(), mImg_right.get()};
    for (int i = 0; i < 4; ++i)
        if (lights[i]) sprites_[i] = lights[i]->sprite;
}

// The rays are cast afresh every frame the car is in the bay: the lights show what a park
// check would find now.
void ParkingAid::update() {
    const e_GameState state = StaticVariables::enum_GameState;
    const bool driving = state == e_GameState::Gameplay || state == e_GameState::Tutorial;
    const PlayerManager* player = PlayerManager::staticscript.get();
    const bool inside = driving && IsOn() && player && player->isActiveAndEnabled() && player->InParkTrigger();
    showLights(inside);
    const GameManager* level = GameManager::staticscript.get();
    // Null when outside or without a level, so glow then puts out the bay that was lit.
    eng::GameObject* spot = inside && level ? level->CurrentSpot() : nullptr;
    glow(spot ? spot->getComponentInChildren<ParkingLinesGlow>() : nullptr);
    // A new settings revision may mean another palette. This comes after glow, so the bay lit now
    // is the one refreshed.
    if (palette_ != options::revision()) {
        palette_ = options::revision();
        if (ParkingLinesGlow* lines = glowing_.get()) lines->Refresh();
    }
    if (!inside) return;
    // A true inside already implies a player, so the pointer needs no second check.
    const ParkingRays rays = player->ProbeParkingRays();
    const std::pair<eng::Image*, bool> lights[] = {{mImg_front.get(), rays.front},
                                                   {mImg_back.get(), rays.back},
                                                   {mImg_left.get(), rays.left},
                                                   {mImg_right.get(), rays.right}};
    const bool safe = Palette::SafeChosen();
    const Palette& p = Palette::colourBlindSafe();
    for (int i = 0; i < 4; ++i) {
        auto [light, seen] = lights[i];
        if (!light) continue;
        // A tick or a cross reads only a little larger than a plain light.
        light->transform().setLocalScale(glm::vec3(safe ? 1.5f : 1.0f));
        // Both branches set colour and sprite, so a palette switched while parked leaves nothing
        // of the other behind.
        if (safe) {
            light->color = seen ? p.go : p.notYet;
            light->sprite = seen ? "check" : "close";
        } else {
            light->color = seen ? mc_seen : mc_missed;
            light->sprite = sprites_[i];
        }
    }
}

void ParkingAid::onDisable() {
    // With update no longer running, a lit bay would otherwise keep glowing.
    glow(nullptr);
    showLights(false);
}

void ParkingAid::showLights(bool on) {
    // lightsShown_ starts true without the scene having been checked; until lightsKnown_ is set,
    // the first call goes through, or a first showLights(true) would leave an inactive group dark.
    if (lightsKnown_ && lightsShown_ == on) return;
    lightsKnown_ = true;
    lightsShown_ = on;
    if (eng::GameObject* lights = mg_lights.get()) lights->setActive(on);
}

void ParkingAid::glow(ParkingLinesGlow* lines) {
    if (glowing_.get() == lines) return;
    // The old bay goes out before the new one lights, so moving straight between spots leaves one
    // glowing.
    if (ParkingLinesGlow* old = glowing_.get()) old->SetGlow(false);
    glowing_ = lines;
    if (lines) lines->SetGlow(true);
}

} // namespace game
