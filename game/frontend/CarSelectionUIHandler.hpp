#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"
#include "engine/tween/Tween.hpp"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace eng {
class Image;
class Text;
class TextMesh;
} // namespace eng

namespace game {

class SlideUI;

/// The showroom screen: for the car in view its price or its select button, three stat
/// bars, buying with coins, and the share reward. Cars are numbered from 1; the per-car
/// lists are indexed with the car number - 1.
class CarSelectionUIHandler : public eng::Component {
public:
    static inline eng::Ref<CarSelectionUIHandler> staticscript;
    /// While set, BuyVehicle marks the car owned without charging (video and share unlocks).
    static inline bool videounlock = false;
    static constexpr const char* kNoVideoMessage = "No video available right now";
    static constexpr int kVideoCoins = 500;

    eng::Ref<SlideUI> script_Title;
    eng::Ref<SlideUI> script_back;
    eng::Ref<SlideUI> script_more;
    eng::Ref<SlideUI> script_select; ///< its object is the select button
    eng::Ref<SlideUI> script_carInfoPanel;
    eng::Ref<SlideUI> script_watchVideo;
    /// Videos still to watch for the nine video unlocks ("sv_videoCount".."sv_videoCount9").
    eng::Ref<eng::TextMesh> countText, countText1, countText2, countText3, countText4, countText5, countText6,
        countText7, countText8;
    eng::Ref<eng::GameObject> watchVideoBtn1, watchVideoBtn2, watchVideoBtn3, watchVideoBtn4, watchVideoBtn5,
        watchVideoBtn6, watchVideoBtn7, watchVideoBtn8, watchVideoBtn9;
    glm::vec2 mv_titlePosi{0.0f}, mv_backPosi{0.0f}, mv_morePosi{0.0f}, mv_selectPosi{0.0f}, mv_carInfoPanelPosi{0.0f},
        watchVideoPos{0.0f};
    eng::Ref<eng::Image> mImg_barSpeed, mImg_barBrake, mImg_barHandling;
    std::vector<int> mi_costOfCar; ///< coins, per car
    eng::Ref<eng::Text> mtext_carCost;
    eng::Ref<eng::Text> mtext_playerMoney;
    eng::Ref<eng::GameObject> mg_buyBtn;
    eng::Ref<eng::GameObject> btn_FB;     ///< hidden at start; nothing shows it again
    eng::Ref<eng::Text> mtext_carName;    ///< "CAR 2 / 8"
    eng::Ref<eng::GameObject> mg_message; ///< short notices; rests at zero scale
    eng::Ref<eng::Text> mtext_message;

    void CarCost(int index);
    bool CarUnlockCheck(int index);
    void BarInfo(const std::string& funcName, float value);
    void SpeedBar(float value);
    void BrakeBar(float value);
    void HandleBar(float value);
    void BuyVehicle(int index);
    void UpdateMoneyText();
    void videocoins();
    void CostShow(float value);
    eng::Sequence UiAllIn(float delay);
    void fbshareunlock();

    /// The one-time share reward: the car in view for free. False (nothing granted) once
    /// it has been taken on this install, or with no car in view.
    bool GrantShareReward();
    /// Pops a short notice up for two seconds.
    void ShowMessage(const std::string& text);
    /// The saved key of video counter n (1..9); nullptr for any other n.
    static const std::string* VideoCountKey(int n);
    /// The label and the watch-video button of video counter n (1..9); nullptr if none.
    eng::TextMesh* CountLabel(int n) const;
    eng::GameObject* WatchVideoButton(int n) const;
    /// Cars of the showroom: the camera's when there is one, else one per price.
    int CarCount() const;
    /// The saved bought-cars string read for this showroom: one '0'/'1' per car, a missing
    /// or unknown character read as not owned, the starter car always owned.
    std::string ReadVehiclesBought() const;
    /// The price of a car, or -1 when the price list has none for it.
    int PriceOf(int index) const;
    const std::string& vehiclesBought() const { return _stringVehicleBought; }

    void onEnable() override;
    void start() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<CarSelectionUIHandler>& t);

private:
    std::string _stringVehicleBought;
    eng::TweenId costTween_ = 0;
    eng::TweenId barTweens_[3] = {0, 0, 0};
};

} // namespace game
