#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <vector>

namespace eng {
class AudioSource;
class Image;
class Text;
} // namespace eng

namespace game {

/// The daily bonus panel: lights the marker of the streak day, names its amount, and pays
/// it once on a claim. The menu stays locked while the panel pays and closes, and is
/// handed back once the panel is gone.
class DailyBonusUIHandler : public eng::Component {
public:
    std::vector<eng::Ref<eng::Image>> _TodayButton; ///< the day markers, entry d - 1 for day d
    eng::Ref<eng::Text> _ClaimBonusTimer;           ///< the message; optional
    eng::Ref<eng::GameObject> mg_claimButton;       ///< offered only while today's bonus waits
    eng::Ref<eng::GameObject> mg_claimedInfo;       ///< shown in its place once it is claimed
    eng::Ref<eng::GameObject> mg_box;               ///< the card that pops in and out
    eng::Ref<eng::Image> mImg_dim;                  ///< dims the menu behind the panel
    eng::Ref<eng::AudioSource> audio_claim;         ///< played when the coins are paid; optional

    static constexpr float kPayDelay = 0.65f; ///< seconds from the claim to the payment
    static constexpr float kShowTime = 0.3f;  ///< the card's pop-in
    static constexpr float kHideTime = 0.25f; ///< the card's exit; the menu comes back after it

    /// Coins for a streak day: 500, 1000, 2000, 3000, and 5000 from day 5 on; 0 for a
    /// day below 1.
    static int BonusForDay(int _day);

    void setDataBasedOnSelected();
    /// Locks the menu and pays after kPayDelay, when today's bonus is still to be claimed.
    void OnClaimClick();
    /// The payment: adds the day's coins once, marks the day claimed and closes the panel.
    void CheckDailyBonus();
    /// Locks the menu and closes the panel; the menu state is Menu again once it is gone.
    void OnCloseClick();
    /// Opens the panel with today's marker, amount and claim button.
    void Show();

    void awake() override;
    void start() override;

    static void reflect(eng::TypeBuilder<DailyBonusUIHandler>& t);

private:
    void PanelClosed();
    bool claiming_ = false; ///< a claim waits for its payment
    bool closing_ = false;
    float dimAlpha_ = 0.65f; ///< the dimmer's alpha as the scene sets it
};

} // namespace game
