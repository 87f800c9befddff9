#include "game/frontend/LevelSelectionManager.hpp"

namespace game {

void LevelSelectionManager::reflect(eng::TypeBuilder<LevelSelectionManager>& t) { (void)t; }

void LevelSelectionManager::ThemeLoad() {
}
void LevelSelectionManager::UpdateMoneyText() {}

} // namespace game
