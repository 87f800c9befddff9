#include "game/frontend/MenuManager_New.hpp"

namespace game {

void MenuManager_New::reflect(eng::TypeBuilder<MenuManager_New>& t) { (void)t; }

eng::Sequence MenuManager_New::SettingsIn(float _delay) {
    co_await eng::wait(_delay);
}

void MenuManager_New::SettingsOut() {
}

void MenuManager_New::AboutInfoIn() {
}

void MenuManager_New::AboutInfoOut() {
}
void MenuManager_New::AddCoins(int addCoins) { (void)addCoins; }

} // namespace game
