#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace game {

/// The one place buttons act through: each button sends a fixed command name, matched
/// exactly. Every command is ignored while the menu state is None (screens in motion).
class UIInputHandler : public eng::Component {
public:
    void InputRecieved(std::string _inputName);

    /// Stores the target and loads the loading scene, which then loads the target.
    static void LoadThroughLoadingScene(eng::Engine& engine, const std::string& scene);

    static void reflect(eng::TypeBuilder<UIInputHandler>& t);

private:
    void SceneChange(const std::string& in);
    void CarCommand(const std::string& in);
    void LevelSelect(const std::string& in);
    void InLevelCommand(const std::string& in);
    void MenuCommand(const std::string& in);
    void StorePage(const std::string& in);
    void LogOnly(const std::string& in);
};

} // namespace game
