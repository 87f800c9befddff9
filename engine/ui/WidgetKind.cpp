// A failing dynamic_cast compares type names, so each dynamic type is classified once: a
// small direct-mapped table of recent types answers almost every question with one
// compare, and a map behind it keeps every type seen.

#include "engine/ui/WidgetKind.hpp"

#include "engine/scene/Transform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TouchArea.hpp"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace eng {
namespace {

struct Slot {
    const std::type_info* type = nullptr;
    std::uint8_t kind = 0;
};
// Constant-initialised, so reading it needs no initialisation check (the map below does).
thread_local Slot t_recent[64];

std::uint8_t classify(const Component& c) {
    std::uint8_t k = 0;
    if (dynamic_cast<const RectTransform*>(&c)) k |= kWidgetRect;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= kWidgetGroup;
    if (dynamic_cast<const Image*>(&c)) k |= kWidgetImage;
    if (dynamic_cast<const Text*>(&c)) k |= kWidgetText;
    if (dynamic_cast<const Canvas*>(&c)) k |= kWidgetCanvas;
    if (dynamic_cast<const TouchArea*>(&c)) k |= kWidgetTouchArea;
    if ((k & (kWidgetRect | kWidgetGroup | kWidgetImage | kWidgetText | kWidgetCanvas)) ||
        dynamic_cast<const Transform*>(&c))
        k |= kWidgetVisualOnly;
    return k;
}

[[gnu::noinline]] std::uint8_t remember(Slot& slot, const std::type_info* type, const Component& c) {
    thread_local std::unordered_map<const std::type_info*, std::uint8_t> known;
    auto it = known.find(type);
    if (it == known.end()) it = known.emplace(type, classify(c)).first;
    slot = {type, it->second};
    return it->second;
}

} // namespace

std::uint8_t widgetKindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    Slot& slot = t_recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63u];
    if (slot.type == type) return slot.kind;
    return remember(slot, type, c);
}

} // namespace eng
