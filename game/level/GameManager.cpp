// The level lifecycle. A level is set up once by the level manager, started by the level
// starter after its delay, and then counts down (timed levels) or up (crash levels) every
// frame while in Gameplay. Parking detection reports each parked spot; the last one wins.
#include "game/level/GameManager.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/vehicle/ChaseCamera.hpp"
#include "engine/vehicle/ChaseCameraAutoFollow.hpp"
#include "engine/vehicle/VehicleController.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/SavedProgress.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/TruckProgress.hpp"
#include "game/level/AchievementHandler.hpp"
#include "game/level/LevelData.hpp"
#include "game/level/PlayerManager.hpp"
#include "game/level/RunRecorder.hpp"
#include "game/level/SavePointHandler.hpp"
#include "game/rewards/WatchVideoLSHandlerNew.hpp"
#include "game/ui/UIHandler.hpp"

#include <cmath>

namespace game {

namespace {
/// The last level of the game; the all-gold check covers levels 1 to this.
constexpr int kLastLevel = 24;

// Returns the first chase camera in the scene's object order, or null when there is none; the
// caller has to cope with null.
eng::ChaseCamera* sceneChaseCamera(eng::Scene& scene) {
    for (eng::GameObject* g : scene.allObjects())
        if (auto* cam = g->getComponent<eng::ChaseCamera>()) return cam;
    return nullptr;
}
} // namespace

void GameManager::reflect(eng::TypeBuilder<GameManager>& t) {
    t.field("mtext_timer", &GameManager::mtext_timer)
        .field("mg_playerCarArray", &GameManager::mg_playerCarArray)
        .field("mf_remainingTime", &GameManager::mf_remainingTime)
        .field("mf_playTime", &GameManager::mf_playTime)
        .field("mi_numberOfParkings", &GameManager::mi_numberOfParkings)
        .field("mf_timeSetInitial", &GameManager::mf_timeSetInitial)
        .field("checkPointText", &GameManager::checkPointText)
        .field("mg_playerCarArrayTrailer", &GameManager::mg_playerCarArrayTrailer)
        .field("mg_preLevelFailUI", &GameManager::mg_preLevelFailUI)
        .field("fadeImage", &GameManager::fadeImage)
        .field("helpImage", &GameManager::helpImage)
        .field("fadeImageRetry", &GameManager::fadeImageRetry)
        .field("handHelp", &GameManager::handHelp)
        .field("checkLevelFailVideo", &GameManager::checkLevelFailVideo)
        .field("Watch_Video", &GameManager::Watch_Video)
        .field("Resume_Text", &GameManager::Resume_Text)
        .method<&GameManager::PreLevelFail>("PreLevelFail")
        .method<&GameManager::PreLevelFailUI>("PreLevelFailUI")
        .method<&GameManager::PreLevelFailUIOFF>("PreLevelFailUIOFF")
        .method<&GameManager::RewardVideoAndGo>("RewardVideoAndGo")
        .method<&GameManager::WatchVideoToResumePreFail>("WatchVideoToResumePreFail")
        .method<&GameManager::UndoingResets>("UndoingResets")
        .method<&GameManager::ResettingTrailers>("ResettingTrailers")
        .method<&GameManager::FadeRetryImageOn>("FadeRetryImageOn")
        .method<&GameManager::FadeRetryImageOff>("FadeRetryImageOff")
        .method<&GameManager::DeactivateRetryFadeImage>("DeactivateRetryFadeImage")
        .method<&GameManager::ShowHandHelp>("ShowHandHelp")
        .method<&GameManager::HideHandHelp>("HideHandHelp")
        .method<&GameManager::DelayInGameStart>("DelayInGameStart")
        .method<&GameManager::StartNextPath>("StartNextPath")
        .method<&GameManager::LevelComplete>("LevelComplete")
        .method<&GameManager::StarCheck>("StarCheck")
        .method<&GameManager::LevelFail>("LevelFail");
}

// Minutes are cut off while the seconds are rounded on their own: 65.4 s reads "1:05", and 119.6 s
// has minute 1 and a rest of 59.6, which reads "1:60".
std::string GameManager::FormatTimer(float seconds) {
    const double minutes = std::floor(static_cast<double>(seconds) / 60.0);
    const double rest = std::fmod(static_cast<double>(seconds), 60.0);
    // Halves round away from zero; the seconds may read 60 just below a whole minute.
    return fmt::format("{:.0f}:{:02.0f}", minutes, std::round(rest));
}

int GameManager::StarsForTimeLeft(float remaining, float initial) {
    if (!(initial > 0.0f)) return 3; // a spot without a countdown cannot be graded down
    // The percentage is cut to a whole number before it is graded, so the limits reach almost to
    // the next percent. With 60 s given, 36.5 s left is 60.8, cut to 60, and earns two stars; 37 s
    // left is 61 and earns three.
    const int p = static_cast<int>(100.0f * remaining / initial);
    if (p <= 10) return 1;
    if (p <= 60) return 2;
    return 3;
}

int GameManager::StarsForPlayTime(float playTime) {
    // Both limits are inclusive: exactly 45 s still earns three stars and exactly 90 s still earns
    // two.
    if (playTime <= 45.0f) return 3;
    if (playTime <= 90.0f) return 2;
    return 1;
}

void GameManager::awake() {
    // The time scale belongs to the engine and not to this scene, so it is put back to normal in
    // case it was changed before the scene was entered.
    engine().time().timeScale = 1.0f;
    if (!staticscript) staticscript = this;
    // While the state is None, update counts no time. DelayInGameStart is what moves it on to
    // Gameplay.
    StaticVariables::enum_GameState = e_GameState::None;

    // Taken before any retry fade has run, because the fade brings the alpha down to 0 and
    // FadeRetryImageOn needs the full value again.
    if (eng::Image* fade = fadeImageRetry.get()) retryFadeAlpha_ = fade->color.a;

    // The scene-entry presentation: fade, camera hand-over, and the help picture.
    if (eng::Image* fade = fadeImage.get()) {
        fade->setEnabled(true);
        startSequence(FadeInOut());
    }
    startSequence(CameraHandOver());
    auto& prefs = eng::prefs();
    // The help runs only when the stored value is exactly 1; with any other value the help picture
    // is switched off right away.
    if (prefs.getInt(StaticVariables::sv_helpShow) == 1) {
        prefs.setInt(StaticVariables::sv_helpShow, 1);
        startSequence(HelpSequence());
    } else if (eng::Image* help = helpImage.get()) {
        help->setEnabled(false);
    }
}

// The scene opens out of black from its first rendered frame: the fade is fully dark when
// the scene starts and clears over a second, instead of holding black before it begins.
eng::Sequence GameManager::FadeInOut() {
    if (eng::Image* fade = fadeImage.get()) {
        fade->setAlpha(1.0f);
        eng::tween::alpha(*fade, 0.0f, 1.0f);
    }
    co_await eng::wait(1.0f);
    // The image is looked up again after the wait, since the reference may have gone empty in that
    // second. The tween is stopped before the final alpha is written so that it cannot write over
    // it.
    if (eng::Image* fade = fadeImage.get()) {
        eng::tween::kill(*fade);
        fade->setAlpha(0.0f);
        fade->setEnabled(false);
    }
}

// The rig is searched for by name only after the five seconds, so one that appears during the wait
// is still found. Without a rig or a follow component nothing changes.
eng::Sequence GameManager::CameraHandOver() {
    co_await eng::wait(5.0f);
    if (eng::GameObject* rig = engine().find("Car Camera Rig"))
        if (auto* follow = rig->getComponent<eng::ChaseCameraAutoFollow>()) follow->setEnabled(false);
}

// Counted from the start of the sequence, the picture fades in from 2 s to 2.5 s and begins to
// fade out at 5 s, when the hand appears; ShowHandHelp takes that away 5 s later.
eng::Sequence GameManager::HelpSequence() {
    co_await eng::wait(2.0f);
    eng::logInfo("show help here");
    if (eng::Image* help = helpImage.get()) {
        help->setEnabled(true);
        eng::tween::alpha(*help, 1.0f, 0.5f);
    }
    co_await eng::wait(3.0f);
    if (eng::Image* help = helpImage.get()) eng::tween::alpha(*help, 0.0f, 0.5f);
    ShowHandHelp();
}

void GameManager::ShowHandHelp() {
    if (handHelp) handHelp->setActive(true);
    invoke(&GameManager::HideHandHelp, 5.0f);
}

void GameManager::HideHandHelp() {
    if (handHelp) handHelp->setActive(false);
}

void GameManager::onDisable() {
    // Clears the shared reference only if it points here, so disabling a second manager leaves the
    // first one reachable.
    if (staticscript.get() == this) staticscript.reset();
}

// Takes a zero-based spot, while the log message counts from one. Levels that are not timed return
// before anything is touched, so callers need not check the mission type.
void GameManager::setTimerOf(std::size_t spot) {
    const LevelData* level = script_levelData.get();
    if (!level || level->enum_missionType != e_MissionType::TimerBased) return;
    if (spot >= level->mf_timer.size()) {
        eng::logError("Level {} has no countdown for parking spot {}", StaticVariables::sv_ilevelSelected, spot + 1);
        return;
    }
    mf_remainingTime = level->mf_timer[spot];
    // Kept beside the running time because the stars are graded by the share of this spot's
    // countdown that is left, not of the whole level's.
    mf_timeSetInitial = level->mf_timer[spot];
    // The spot's full countdown shows from the moment it is loaded, not "0:00" until play.
    showTimer(mf_remainingTime);
}

// The countdown turns red in its last seconds, and back for a spot with a fresh one.
void GameManager::showTimer(float seconds) {
    eng::Text* timer = mtext_timer.get();
    if (!timer) return;
    // The normal colour is read once, before the first write. Reading it again on a later call
    // could pick up the warning red and keep the timer red for good.
    if (!timerColorKnown_) {
        timerColor_ = timer->color;
        timerColorKnown_ = true;
    }
    timer->text = FormatTimer(seconds);
    // The warning colour replaces only red, green and blue; the alpha set on the text is kept. The
    // limit itself already counts as a warning.
    timer->color = seconds <= kTimerWarningSeconds ? eng::Color{1.0f, 0.25f, 0.2f, timerColor_.a} : timerColor_;
}

eng::GameObject* GameManager::CurrentSpot() const {
    const LevelData* level = script_levelData.get();
    if (!level) return nullptr;
    // The level data holds the total and the member holds the spots still to park, so the
    // difference is the index of the current one. With 3 in total and 2 left, k is 1, the second
    // spot.
    const int k = level->mi_numberOfParkings - mi_numberOfParkings;
    if (k < 0 || static_cast<std::size_t>(k) >= mg_parkingSpots.size()) return nullptr;
    return mg_parkingSpots[static_cast<std::size_t>(k)].get();
}

void GameManager::SetLevelData(eng::GameObject& levelObject) {
    const int c = StaticVariables::sv_iselectedCar;
    eng::GameObject* car = nullptr;
    // Car numbers start at 1 while the array starts at 0. A missing car is logged, and the spots
    // and timer are still set up without it.
    if (c >= 1 && static_cast<std::size_t>(c) <= mg_playerCarArray.size())
        car = mg_playerCarArray[static_cast<std::size_t>(c - 1)].get();
    if (!car) eng::logError("Car {} is not in this scene ({} cars)", c, mg_playerCarArray.size());

    eng::ChaseCamera* cam =
        car ? sceneChaseCamera(gameObject().scene() ? *gameObject().scene() : engine().scene()) : nullptr;
    if (cam) cam->setTarget(car);
    mf_remainingTime = 0.0f;
    mf_playTime = 0.0f;

    auto* level = levelObject.getComponent<LevelData>();
    // Assigned even when null, so a level object without data leaves update and CurrentSpot with
    // nothing to work on instead of an earlier level's data.
    script_levelData = level;
    if (!level) {
        eng::logError("Level object \"{}\" has no LevelData", levelObject.name());
        return;
    }

    // A truck's trailer waits inactive beside the cars, laid out hitched behind its truck;
    // it comes to the start in the same place behind it.
    eng::GameObject* trailer = nullptr;
    // The trailer array runs parallel to the car array. An empty entry means a car without a
    // trailer and is not reported; only an array too short for this car gives a warning.
    if (car && c >= 1) {
        if (static_cast<std::size_t>(c) <= mg_playerCarArrayTrailer.size())
            trailer = mg_playerCarArrayTrailer[static_cast<std::size_t>(c - 1)].get();
        else
            eng::logWarning("Car {} has no trailer entry ({} entries); it drives without a trailer", c,
                            mg_playerCarArrayTrailer.size());
    }
    // A trailer without a joint cannot be hitched, so it is switched off and dropped. From here on
    // a non-null trailer is known to have one.
    if (trailer && !trailer->getComponentInChildren<eng::ConfigurableJoint>(true)) {
        eng::logError("Trailer \"{}\" has no ConfigurableJoint; car {} drives without it", trailer->name(), c);
        trailer->setActive(false);
        trailer = nullptr;
    }

    if (car) {
        // Placed before it wakes, so its body starts at the level's start.
        if (eng::Transform* start = level->mt_startPosition.get()) {
            // The car's pose has to be read before the car is moved, because the trailer's offset
            // is measured from where the car stood.
            const glm::quat carRot = car->transform().rotation();
            const glm::vec3 carPos = car->transform().position();
            car->transform().setPositionAndRotation(start->position(), start->rotation());
            if (trailer) {
                eng::Transform& tt = trailer->transform();
                // The rotation that takes the car's old heading to the new one. With the car at
                // the origin unturned, a trailer at (0, 0, -6) and a start at (10, 0, 0) turned 90
                // degrees about y, the offset becomes (-6, 0, 0) and the trailer lands at (4, 0,
                // 0), still straight behind the car.
                const glm::quat turn = start->rotation() * glm::inverse(carRot);
                tt.setPositionAndRotation(start->position() + turn * (tt.position() - carPos), turn * tt.rotation());
            }
        }
        car->setActive(true);
        if (trailer) trailer->setActive(true);
        // The views that show the whole car show its trailer too.
        if (cam && trailer) cam->setCompanions({&trailer->transform()});
    }

    // This copy is the running count of spots left and the level data keeps the total; the spot
    // index is worked out from the two, so the total must not be changed during play.
    mi_numberOfParkings = level->mi_numberOfParkings;
    mg_parkingSpots = level->mg_parkingPathArray;

    switch (level->enum_missionType) {
    case e_MissionType::Crash:
        // Crash levels have no countdown, so the timer's parent is hidden and whatever else sits
        // under it goes too.
        if (eng::Text* timer = mtext_timer.get())
            if (eng::Transform* parent = timer->transform().parent()) parent->gameObject().setActive(false);
        break;
    case e_MissionType::TimerBased: setTimerOf(0); break;
    default: eng::logError("Mission Type Not Set"); break;
    }

    if (car) {
        // The resume after a crash works through these references. A car without a trailer does
        // not set the two trailer ones here.
        currentCar = car->getComponent<eng::VehicleController>();
        if (trailer) {
            currentTrailerJoint = trailer->getComponentInChildren<eng::ConfigurableJoint>(true);
            currentTrailerRigidBody = trailer->getComponentInChildren<eng::Rigidbody>(true);
        }
    }
}

eng::Sequence GameManager::DelayInGameStart(float _delay) {
    co_await eng::wait(_delay);
    // From this moment update counts time and a win or a crash is accepted; all three check for
    // Gameplay.
    StaticVariables::enum_GameState = e_GameState::Gameplay;
    // The music the scene started with carries on instead of starting over.
    if (SoundManager* sound = SoundManager::staticscript.get())
        if (!sound->audio_inGame || !sound->audio_inGame->isPlaying()) sound->InGameMusic();
}

void GameManager::update() {
    if (StaticVariables::enum_GameState != e_GameState::Gameplay) return;
    const LevelData* level = script_levelData.get();
    if (!level) return;
    const float dt = engine().time().deltaTime;
    switch (level->enum_missionType) {
    case e_MissionType::TimerBased:
        mf_remainingTime -= dt;
        if (mf_remainingTime <= 0.0f) {
            // LevelFail moves the state out of Gameplay, so the check at the top of update keeps
            // this from running again on the next frame.
            LevelFail(); // the display keeps its last text
        } else {
            showTimer(mf_remainingTime);
        }
        break;
    case e_MissionType::Crash: mf_playTime += dt; break;
    default: break;
    }
}

// Returns true when no spot is left but does not end the level itself; that is up to
// LevelComplete. With spots left it moves on to the next one and returns false. The count must
// already have been lowered for the spot just parked.
bool GameManager::CheckIfParkingComplete() {
    if (mi_numberOfParkings <= 0) return true;
    eng::logInfo("Park number: {}", mi_numberOfParkings);
    if (StaticVariables::enum_GameState != e_GameState::None) {
        // Set to None while the next spot is prepared, so a nested call does not advance a second
        // time. StartNextPath puts Gameplay back before it returns.
        StaticVariables::enum_GameState = e_GameState::None;
        StartNextPath();
        eng::logInfo("Next Target");
    }
    return false;
}

void GameManager::StartNextPath() {
    eng::logInfo("StartNextPath");
    if (PlayerManager::staticscript) PlayerManager::staticscript->ResetParkingFlags();
    const LevelData* level = script_levelData.get();
    // The index of the spot to open next. With 3 in total and 2 left, k is 1: spot 0 is switched
    // off, the second countdown is loaded and spot 1 is switched on. With k = 0 the lookup of the
    // finished spot gets -1 and yields null.
    const int k = level ? level->mi_numberOfParkings - mi_numberOfParkings : 0;
    auto spot = [&](int i) -> eng::GameObject* {
        if (i < 0 || static_cast<std::size_t>(i) >= mg_parkingSpots.size()) return nullptr;
        return mg_parkingSpots[static_cast<std::size_t>(i)].get();
    };
    if (eng::GameObject* done = spot(k - 1)) done->setActive(false);
    if (k >= 0) setTimerOf(static_cast<std::size_t>(k));
    if (eng::GameObject* next = spot(k)) next->setActive(true);
    else eng::logError("Level {} has no parking spot {}", StaticVariables::sv_ilevelSelected, k + 1);
    StaticVariables::enum_GameState = e_GameState::Gameplay;
}

void GameManager::LevelComplete() {
    // Together with the line below, this lets a win through once: a repeated report, or one that
    // comes after a loss, finds another state and returns.
    if (StaticVariables::enum_GameState != e_GameState::Gameplay) return;
    StaticVariables::enum_GameState = e_GameState::LevelComplete;
    // The run is timed and kept before the win panel opens, so the panel shows its best.
    if (RunRecorder* run = RunRecorder::staticscript.get()) run->LevelWon();
    const int L = StaticVariables::sv_ilevelSelected;
    const LevelData* level = script_levelData.get();
    const e_MissionType type = level ? level->enum_missionType : e_MissionType::None;

    // Stays 0 when the level has neither mission type. Then no win panel opens and no stars are
    // stored, yet the progress below is still written.
    int stars = 0;
    if (type == e_MissionType::TimerBased) stars = StarsForTimeLeft(mf_remainingTime, mf_timeSetInitial);
    else if (type == e_MissionType::Crash) stars = StarsForPlayTime(mf_playTime);
    if (StaticVariables::sv_iThemeNumber == 2) {
        // The truck theme keeps its own progress and stars: its level 2 is not the car
        // park's level 2.
        if (stars > 0 && UIHandler::staticscript) UIHandler::staticscript->LevelCompleteUI(stars);
        TruckProgress::Won(L, stars);
        return;
    }
    if (stars > 0) {
        if (UIHandler::staticscript) UIHandler::staticscript->LevelCompleteUI(stars);
        // Stored before the all-gold check further down, which reads the stars back and so counts
        // this win as well.
        StarCheck(stars);
    }

    auto& prefs = eng::prefs();
    // Raises the stored level and does not lower it: winning level 3 turns a stored 3 into 4,
    // while a stored 10 stays 10 when level 3 is played again.
    if (prefs.getInt(StaticVariables::sv_iprefLevels) <= L + 1) prefs.setInt(StaticVariables::sv_iprefLevels, L + 1);
    // The next level's unlock flag (level L + 1 sits at position L), saved at once.
    WatchVideoLSHandlerNew::UnlockAfterWin(L + 1);

    if (AchievementHandler* a = AchievementHandler::staticscript.get()) {
        if (L == 3) a->ThirdLevelComplete();
        else if (L == 12) a->TwelveLevelsComplete();
        else if (L == kLastLevel) a->GameComplete();
        bool allGold = true;
        // Stops at the first level with other than three stars, so one such level is enough to
        // hold back the report.
        for (int n = 1; n <= kLastLevel && allGold; ++n) allGold = SavedProgress::ReadStars(n) == 3;
        if (allGold) a->AllLevelsGoldMedal();
    }
}

void GameManager::StarCheck(int _star) {
    const int L = StaticVariables::sv_ilevelSelected;
    // Written only when better than the stored result, so replaying a level with fewer stars costs
    // nothing.
    if (SavedProgress::ReadStars(L) < _star) eng::prefs().setInt(SavedProgress::StarsKey(L), _star);
}

// Does not look at the state itself; update and RewardVideoAndGo do that before they call it.
void GameManager::LevelFail() {
    eng::logError("Show level fail");
    if (SoundManager* sound = SoundManager::staticscript.get()) sound->StopIngameSound();
    StaticVariables::enum_GameState = e_GameState::LevelFail;
    if (UIHandler::staticscript) UIHandler::staticscript->LevelFailUI();
}

// ---- crashes ------------------------------------------------------------------------

void GameManager::PreLevelFail() {
    // A crash outside Gameplay is ignored. The state stays Gameplay while the crash panel is up,
    // so a countdown runs on and may end the level before the resume comes.
    if (StaticVariables::enum_GameState != e_GameState::Gameplay) return;
    eng::logInfo("pre game fail");
    PreLevelFailUI();
}

void GameManager::PreLevelFailUI() {
    if (mg_preLevelFailUI) mg_preLevelFailUI->setActive(true);
    // Decides what RewardVideoAndGo does a second later: true resumes the level, false fails it.
    checkLevelFailVideo = true;
    invoke(&GameManager::RewardVideoAndGo, 1.0f);
    if (Watch_Video) Watch_Video->setActive(false);
    if (Resume_Text) Resume_Text->setActive(true);
}

void GameManager::PreLevelFailUIOFF() {
    eng::logInfo("prelevefailui off");
    if (mg_preLevelFailUI) mg_preLevelFailUI->setActive(false);
}

void GameManager::RewardVideoAndGo() {
    // A level that ended in the second since the crash stays ended: the loss (or win)
    // panel stays up and the car stays where it is.
    const e_GameState state = StaticVariables::enum_GameState;
    if (state == e_GameState::LevelFail || state == e_GameState::LevelComplete) {
        eng::logInfo("resume skipped: the level has ended");
        return;
    }
    if (checkLevelFailVideo) {
        eng::logInfo("Game continued");
        PreLevelFailUIOFF();
        WatchVideoToResumePreFail();
    } else {
        eng::logInfo("game fail");
        LevelFail();
    }
}

// Resumes after a crash under cover of the retry fade. Without a save point the whole scene is
// loaded again; with one, the car and its trailer are held still, moved and released by delayed
// calls.
void GameManager::WatchVideoToResumePreFail() {
    FadeRetryImageOn();
    SavePointHandler* handler = SavePointHandler::_instance.get();
    eng::Transform* savePoint = handler ? handler->LastSavePointTransform.get() : nullptr;
    if (!savePoint) {
        // No save point passed yet: the level starts over.
        const int index = gameObject().scene() ? gameObject().scene()->buildIndex() : engine().scene().buildIndex();
        // A negative index means the scene is not in the build list and cannot be loaded by
        // number.
        if (index >= 0) engine().loadScene(index);
        else eng::logError("The level cannot restart: its scene is not part of the build");
        return;
    }
    if (!handler->LastSavePointTransformTrailer) {
        if (eng::VehicleController* car = currentCar.get()) {
            // Repair, handbrake and gravity are changed together and undone together by
            // UndoingResets, so a setting added here needs its counterpart there.
            car->setRepairRequested(true);
            car->setHandbrakeInput(1000000.0f);
            auto* body = car->gameObject().getComponent<eng::Rigidbody>();
            // Without this the car would carry its speed from the crash over to the save point.
            if (body) body->setVelocity(glm::vec3(0.0f));
            invoke(&GameManager::UndoingResets, 1.0f);
            // Read before the car is moved, as in SetLevelData: the trailer's new place is worked
            // out from the car's old one.
            const glm::vec3 fromPos = car->transform().position();
            const glm::quat fromRot = car->transform().rotation();
            car->transform().setPositionAndRotation(savePoint->position(), savePoint->rotation());
            if (body) body->setUseGravity(false);
            eng::logInfo("car put back at {}", savePoint->gameObject().name());
            // A hitched trailer comes along in the same place behind the car; left behind,
            // the hitch would fling it across the level.
            if (eng::Rigidbody* trailer = currentTrailerRigidBody.get()) {
                eng::Transform& tt = trailer->transform();
                const glm::quat turn = savePoint->rotation() * glm::inverse(fromRot);
                tt.setPositionAndRotation(savePoint->position() + turn * (tt.position() - fromPos),
                                          turn * tt.rotation());
            }
        }
    }
    // The hitch is held rigid and the trailer weightless and at rest for 0.2 s, so that the sudden
    // move does not set it swinging. ResettingTrailers then frees both.
    if (eng::ConfigurableJoint* joint = currentTrailerJoint.get()) {
        joint->setAngularXMotion(eng::JointMotion::Locked);
        joint->setAngularYMotion(eng::JointMotion::Locked);
        if (eng::Rigidbody* trailer = currentTrailerRigidBody.get()) {
            trailer->setVelocity(glm::vec3(0.0f));
            trailer->setAngularVelocity(glm::vec3(0.0f));
            trailer->setUseGravity(false);
        }
        invoke(&GameManager::ResettingTrailers, 0.2f);
    }
}

// Runs a second after the car was put back, so the car is looked up afresh and nothing happens if
// it is gone by then.
void GameManager::UndoingResets() {
    eng::VehicleController* car = currentCar.get();
    if (!car) return;
    car->setRepairRequested(false);
    car->setHandbrakeInput(0.0f);
    if (auto* body = car->gameObject().getComponent<eng::Rigidbody>()) body->setUseGravity(true);
}

void GameManager::ResettingTrailers() {
    if (eng::ConfigurableJoint* joint = currentTrailerJoint.get()) {
        // Both axes are set to Limited whatever they were before the lock, so a joint set up with
        // another motion does not get it back after a resume.
        joint->setAngularXMotion(eng::JointMotion::Limited);
        joint->setAngularYMotion(eng::JointMotion::Limited);
    }
    if (eng::Rigidbody* trailer = currentTrailerRigidBody.get()) trailer->setUseGravity(true);
}

void GameManager::FadeRetryImageOn() {
    eng::logInfo("change cam values");
    if (eng::Image* fade = fadeImageRetry.get()) {
        // The previous resume faded it out; every resume starts from the full fade.
        eng::tween::kill(*fade);
        fade->setAlpha(retryFadeAlpha_);
        fade->setEnabled(true);
    }
    // The full fade holds for 1.2 s, longer than the 1 s until UndoingResets and the 0.2 s until
    // ResettingTrailers, so both happen behind it.
    invoke(&GameManager::FadeRetryImageOff, 1.2f);
}

void GameManager::FadeRetryImageOff() {
    if (eng::Image* fade = fadeImageRetry.get()) eng::tween::alpha(*fade, 0.0f, 1.0f);
    // The fade takes 1 s and the image is switched off after 2 s, once it is fully clear. From the
    // crash resume to this point it adds up to 3.2 s.
    invoke(&GameManager::DeactivateRetryFadeImage, 2.0f);
}

void GameManager::DeactivateRetryFadeImage() {
    if (eng::Image* fade = fadeImageRetry.get()) fade->setEnabled(false);
}

} // namespace game
