#include "game/core/XMLMenu.hpp"

#include "engine/runtime/Engine.hpp"
#include "game/rewards/AdManager.hpp"

namespace game {

void XMLMenu::reflect(eng::TypeBuilder<XMLMenu>& t) { t.field("mf_delay", &XMLMenu::mf_delay); }

void XMLMenu::start() { startSequence(LoadMenu()); }

eng::Sequence XMLMenu::LoadMenu() {
    co_await eng::wait(mf_delay);
    // Where the ad manager is, the hand-off is its own: the menu loads once per launch.
    if (s_handedOver || AdManager::Instance()) co_return;
    s_handedOver = true;
    engine().loadScene(1);
}

} // namespace game
