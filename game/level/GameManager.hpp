#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/support/Sequence.hpp"

#include <string>
#include <vector>

#include "engine/scene/Color.hpp"

namespace eng {
class Image;
class Text;
class Rigidbody;
class ConfigurableJoint;
class VehicleController;
} // namespace eng

namespace game {

class LevelData;

/// The life of one level: places the chosen car at the level's start, runs the countdown
/// of the current parking spot, moves from spot to spot, and ends the level in a win
/// (graded with one to three stars, progress stored) or a loss.
class GameManager : public eng::Component {
public:
    static inline eng::Ref<GameManager> staticscript;

    eng::Ref<eng::Text> mtext_timer;                          ///< its parent is the whole timer display
    std::vector<eng::Ref<eng::GameObject>> mg_playerCarArray; ///< entry c - 1 is car c
    float mf_remainingTime = 0.0f;
    float mf_playTime = 0.0f;
    std::int32_t mi_numberOfParkings = 0; ///< spots still to complete
    std::vector<eng::Ref<eng::GameObject>> mg_parkingSpots;
    float mf_timeSetInitial = 0.0f;
    eng::Ref<eng::GameObject> checkPointText;
    std::vector<eng::Ref<eng::GameObject>> mg_playerCarArrayTrailer; ///< per car, may be empty
    eng::Ref<eng::Rigidbody> currentTrailerRigidBody;
    eng::Ref<LevelData> script_levelData;
    eng::Ref<eng::VehicleController> currentCar;
    eng::Ref<eng::ConfigurableJoint> currentTrailerJoint;
    eng::Ref<eng::GameObject> mg_preLevelFailUI; ///< the pop-up shown after a crash
    eng::Ref<eng::Image> fadeImage;              ///< faded in and out as the scene starts
    eng::Ref<eng::Image> helpImage;              ///< the in-level help picture
    eng::Ref<eng::Image> fadeImageRetry;         ///< faded out after a resume
    eng::Ref<eng::GameObject> handHelp;          ///< pointer shown after the help picture
    bool checkLevelFailVideo = false;            ///< the run is to be resumed
    eng::Ref<eng::GameObject> Watch_Video;
    eng::Ref<eng::GameObject> Resume_Text;

    void SetLevelData(eng::GameObject& level);
    eng::Sequence DelayInGameStart(float _delay);
    bool CheckIfParkingComplete();
    void StartNextPath();
    void LevelComplete();
    void StarCheck(int _star);
    void LevelFail();
    /// A hazard was hit: opens the pre-fail pop-up (only during Gameplay).
    void PreLevelFail();
    void PreLevelFailUI();
    void PreLevelFailUIOFF();
    void RewardVideoAndGo();
    void WatchVideoToResumePreFail();
    void UndoingResets();
    void ResettingTrailers();
    void FadeRetryImageOn();
    void FadeRetryImageOff();
    void DeactivateRetryFadeImage();
    void ShowHandHelp();
    void HideHandHelp();
    eng::Sequence FadeInOut();
    eng::Sequence CameraHandOver();
    eng::Sequence HelpSequence();

    /// The countdown's text: whole minutes, then the seconds rounded and padded to two
    /// digits ("1:15"); 119.6 s reads "1:60", as the display always has.
    static std::string FormatTimer(float seconds);
    /// Stars for the share of the last spot's countdown left (timed levels).
    static int StarsForTimeLeft(float remaining, float initial);
    /// Stars for the time a crash level took.
    static int StarsForPlayTime(float playTime);
    /// The countdown turns this colour in its last seconds.
    static constexpr float kTimerWarningSeconds = 10.0f;
    /// The spot the player is to park in now; nullptr before a level is set up or after
    /// its last spot.
    eng::GameObject* CurrentSpot() const;

    void awake() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<GameManager>& t);

private:
    void setTimerOf(std::size_t spot);
    void showTimer(float seconds);
    eng::Color timerColor_ = eng::Color::white(); ///< the countdown's own colour, before its last seconds
    bool timerColorKnown_ = false;
    float retryFadeAlpha_ = 1.0f; ///< the resume fade's own alpha, restored on every resume
};

} // namespace game
