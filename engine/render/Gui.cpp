/*
 * Queues text and box requests in one process-wide list that pending() hands out by reference, so
 * whoever draws them can also empty it. Once 4096 commands wait, label() and box() silently drop
 * new ones until the list is drained.
 */
#include "engine/render/Gui.hpp"

namespace eng::gui {

namespace {
constexpr std::size_t kMaxCommands = 4096; // a runaway loop cannot grow it without bound
}

std::vector<Command>& pending() {
    static std::vector<Command> list;
    return list;
}

void label(float x, float y, std::string_view text, Color color, float size) {
    if (pending().size() >= kMaxCommands) return;
    Command c;
    c.kind = Command::Kind::Label;
    c.x = x;
    c.y = y;
    c.size = size;
    c.color = color;
    c.text = std::string(text);
    pending().push_back(std::move(c));
}

void box(float x, float y, float width, float height, Color color) {
    if (pending().size() >= kMaxCommands) return;
    Command c;
    c.kind = Command::Kind::Box;
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.color = color;
    pending().push_back(std::move(c));
}

} // namespace eng::gui
