#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// The level-selection screen controller.
class LevelSelectionManager : public eng::Component {
public:
    static inline eng::Ref<LevelSelectionManager> staticscript;

    void ThemeLoad();
    void UpdateMoneyText();

    static void reflect(eng::TypeBuilder<LevelSelectionManager>& t);
};

} // namespace game
