/*
 * Hands the component's own game object to the engine during awake.
 */
#include "game/core/DontDestroyOnLoad.hpp"

#include "engine/runtime/Engine.hpp"

namespace game {

void DontDestroyOnLoad::awake() { engine().dontDestroyOnLoad(gameObject()); }

} // namespace game
