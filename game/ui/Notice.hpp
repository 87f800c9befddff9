#pragma once

#include <string>

namespace eng {
class GameObject;
class Text;
} // namespace eng

namespace game {

/// A short message on a screen: the box pops in with the text, stays about two seconds and
/// shrinks away; a new message restarts it. Nothing happens without a box.
void ShowNotice(eng::GameObject* box, eng::Text* label, const std::string& text);

} // namespace game
