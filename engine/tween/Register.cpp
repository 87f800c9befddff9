#include "engine/tween/Register.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/tween/Animator.hpp"
#include "engine/tween/Tween.hpp"

namespace eng {

void registerTweenTypes(TypeRegistry& types) {
    // Components keep easing curves and loop modes as scene settings, by name or number.
    std::vector<std::pair<std::string, int>> eases;
    for (int i = 0; i < kEaseCount; ++i) eases.emplace_back(easeName(static_cast<Ease>(i)), i);
    EnumTable<Ease>::set(std::move(eases));
    EnumTable<LoopType>::set({{"Once", 0}, {"Restart", 1}, {"PingPong", 2}, {"Incremental", 3}});
    if (!types.find<Animator>()) types.add<Animator>("Animator");
}

} // namespace eng
