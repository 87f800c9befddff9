#pragma once

#include "engine/scene/Color.hpp"

#include <string>
#include <string_view>
#include <vector>

/// Immediate-mode drawing for debug readouts: call these from Component::onGui (it runs
/// once per rendered frame); what is drawn shows on top of everything for that frame.
/// Positions are screen pixels from the top-left. Headless runs without graphics keep
/// nothing.
namespace eng::gui {

/// A line (or lines, "\n" breaks) of text at (x, y), its top-left corner there.
void label(float x, float y, std::string_view text, Color color = Color::white(), float size = 18.0f);
/// A filled rectangle.
void box(float x, float y, float width, float height, Color color = Color{0.0f, 0.0f, 0.0f, 0.5f});

struct Command {
    enum class Kind { Label, Box } kind = Kind::Label;
    float x = 0, y = 0, width = 0, height = 0, size = 18.0f;
    Color color;
    std::string text;
};
/// What was asked for since the last frame was drawn (the renderer takes it).
std::vector<Command>& pending();

} // namespace eng::gui
