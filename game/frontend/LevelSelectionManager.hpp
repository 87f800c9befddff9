#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <glm/vec2.hpp>

#include <string>

namespace eng {
class Image;
class Text;
} // namespace eng

namespace game {

class SlideUI;

/// The level-selection screen: slides its widgets in, shows the medal of the centred
/// level and the player's coins, and starts the chosen level through the loading screen.
class LevelSelectionManager : public eng::Component {
public:
    static inline eng::Ref<LevelSelectionManager> staticscript;

    eng::Ref<SlideUI> script_back;
    glm::vec2 mv_backPosi{0.0f};
    eng::Ref<SlideUI> script_watchVideo;
    glm::vec2 m_watchVideoBtnPos{0.0f};
    eng::Ref<SlideUI> script_more;
    glm::vec2 mv_morePosi{0.0f};
    eng::Ref<SlideUI> script_select; ///< the play button; looks disabled while the centred level is locked
    glm::vec2 mv_selectPosi{0.0f};
    eng::Ref<SlideUI> script_panel;
    glm::vec2 mv_panelPosi{0.0f};
    eng::Ref<eng::GameObject> mg_levelSelectionParent; ///< the level UI, scaled in and out as a whole
    bool mb_userLevelSwipe = false;                    ///< set by the carousel when the player drags it
    eng::Ref<eng::Image> mImg_badge;
    std::string sprite_bronze = "medal_bronze";
    std::string sprite_silver = "medal_silver";
    std::string sprite_gold = "medal_gold";
    eng::Ref<eng::Text> mtext_playerMoney;
    eng::Ref<eng::GameObject> mg_message; ///< short notices (the level videos); rests at zero scale
    eng::Ref<eng::Text> mtext_message;

    /// The levels the carousel offers; progress beyond the last shows the last.
    static constexpr int kLevelCount = 24;
    /// The highest level number a level start accepts.
    static constexpr int kLastLevel = 25;

    void ThemeLoad();
    void UpdateMoneyText();
    void MedalDisplay();
    eng::Sequence UiAllIn(float delay);
    void UiAllOut();
    void StateSet();
    void InitialCheck();
    void BadgeEffect();

    /// The medal sprite for a star count; nullptr for anything but 1, 2 or 3.
    const std::string* MedalSprite(int stars) const;
    /// Logs what of the saved progress the screen cannot show as stored, and how it reads it.
    static void CheckSavedProgress();
    /// Pops a short notice up for two seconds.
    void ShowMessage(const std::string& text);

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<LevelSelectionManager>& t);

private:
    int CentredLevel() const; ///< the level on the carousel's current index; 0 without a carousel
    void RefreshPlayButton();
};

} // namespace game
