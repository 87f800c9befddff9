#include "game/frontend/BackButtonScript.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

namespace game {

void BackButtonScript::reflect(eng::TypeBuilder<BackButtonScript>& t) { (void)t; }

// One watcher is kept for the run: a scene loaded again brings another, which stays with
// its scene instead of piling up.
void BackButtonScript::awake() {
    if (instance) {
        eng::logInfo("back-key watcher kept once");
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(gameObject());
}

} // namespace game
