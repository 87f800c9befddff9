#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <glm/vec3.hpp>

namespace eng {
class Image;
class Text;
} // namespace eng

namespace game {

class SlideUI;

/// The main menu controller the dispatcher calls: writes the first-start values, opens
/// the menu, and opens and closes the settings and about panels.
class MenuManager_New : public eng::Component {
public:
    static inline eng::Ref<MenuManager_New> staticscript;

    eng::Ref<eng::GameObject> MenuPage;
    bool b_about = false;                    ///< the about panel is open
    eng::Ref<eng::GameObject> mg_settingsUI; ///< the settings pop-up: dimmer and panel; off while closed
    eng::Ref<SlideUI> script_settingsPanel;  ///< the panel, resting off screen at mv_settingPanelOut
    glm::vec3 mv_settingPanelSlide{0.0f};    ///< where the open panel stands
    glm::vec3 mv_settingPanelOut{0.0f, -1400.0f, 0.0f};
    eng::Ref<eng::Image> mImg_alpha;        ///< dims the menu behind the panel
    eng::Ref<eng::GameObject> mg_aboutInfo; ///< the about panel; off while closed
    float mf_settingsTime = 0.35f;          ///< seconds of the panel's slide in or out
    eng::Ref<eng::Text> mtext_coins;        ///< the coin balance on the top bar
    eng::Ref<eng::GameObject> mg_message;   ///< the notice box (scaled to 0 while hidden)
    eng::Ref<eng::Text> mtext_message;      ///< the notice's text

    /// What the notice says when the save cannot be read or written this run.
    static constexpr const char* kUnsavedMessage = "Your saved game can't be read.\nThis session won't be saved.";

    eng::Sequence MenuIn(float _delay);
    void CallMenuUI();
    void MenuOut();
    /// Locks the menu's buttons, waits `_delay`, slides the settings panel in and, once it
    /// stands, sets the menu state Settings. It may run on another object (the dispatcher's).
    eng::Sequence SettingsIn(float _delay);
    /// Slides the settings panel out (closing the about panel too) and sets the menu state
    /// Menu once it is gone.
    void SettingsOut();
    void AboutInfoIn();
    void AboutInfoOut();
    /// Adds coins to the stored balance and refreshes the coin label of the open screen.
    static void AddCoins(int addCoins);
    void UpdateMoneyText();

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<MenuManager_New>& t);

private:
    void showSettings();
    eng::Sequence TellUnsaved(float _delay);
    eng::Sequence SettingsGone(float _delay);
    float dimAlpha_ = 0.6f; ///< the dimmer's alpha as the scene sets it
};

} // namespace game
