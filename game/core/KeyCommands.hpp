#pragma once

#include "engine/input/Input.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <optional>
#include <string>

namespace game {

/// The keyboard's and the gamepad's way into the dispatcher, beside the UIInputHandler
/// it sends to: each key sends the command the screen's button for it sends, so a key
/// and a tap can never do different things.
///
/// - Escape (the pad's Start): pauses and resumes a level; on the menus it goes back
///   (showroom to menu, carousel to showroom) or closes the open panel. Backspace (the
///   pad's B) goes back the same way, and resumes a paused level.
/// - Left and right page the showroom's cars and the carousel's levels.
/// - Enter and Space (the pad's A) press the focused button (the engine's focus ring),
///   which this component switches off while the car is driven.
/// While a keyboard or pad was used last, the buttons those keys stand for show the key.
class KeyCommands : public eng::Component {
public:
    /// The command a key sends on the screen in view now, if any (read by tests too).
    std::optional<std::string> CommandFor(eng::Key key) const;

    void update() override;
    void onGui() override;

    static void reflect(eng::TypeBuilder<KeyCommands>& t);

private:
    void send(const std::string& command);
    /// What pressing Escape means in a level right now.
    std::optional<std::string> inLevel(bool back) const;
    bool videoPlaying_ = false; ///< a rewarded video played at the last update
    double resumedAt_ = -1.0;   ///< real time of the last resume sent (its panel is still leaving)
};

} // namespace game
