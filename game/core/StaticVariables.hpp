#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class e_GameState : std::int32_t {
    None = 0,
    Gameplay = 1,
    LevelFail = 2,
    PreLevelFail = 3,
    LevelComplete = 4,
    Pause = 5,
    Tutorial = 6,
};

enum class e_MenuState : std::int32_t {
    None = 0,
    Menu = 1,
    Settings = 2,
    MoreGames = 4,
    LevelSelection = 5,
    CarSelection = 6,
    LevelFail = 7,
    PreLevelFail = 8,
    Pause = 9,
    LevelWin = 10,
    Gameplay = 11,
};

enum class e_SCENE_STATE : std::int32_t {
    None = 0,
    Menu = 1,
    LevelSelection = 2,
    CarSelection = 3,
    GamePlay = 4,
    DailyBonus = 5,
};

enum class e_MissionType : std::int32_t {
    None = 0,
    TimerBased = 1,
    Crash = 2,
};

const char* toString(e_GameState s);
const char* toString(e_MenuState s);

/// The state that outlives a scene: the level's state, the menu state that gates button
/// commands, the player's selections, the scene to load next and the saved keys' names.
/// Static members only; every run starts from these initial values and nothing is saved.
class StaticVariables {
public:
    StaticVariables() = delete;

    static inline e_GameState enum_GameState = e_GameState::None;
    static inline e_MenuState enum_MenuState = e_MenuState::None;
    static inline e_SCENE_STATE mCurrentScene = e_SCENE_STATE::None;
    static inline std::int32_t sv_ilevelSelected = 0;
    static inline std::int32_t sv_iselectedCar = 0;
    static inline std::int32_t sv_iInitialLevel = 0;
    static inline std::int32_t sv_iThemeNumber = 0;
    static inline std::string sv_sLoadScene;
    static inline const std::string _levelStarsData = "Game_LevelStars_";
    static inline bool sv_bsound = false;

    // Names of the saved keys.
    static inline const std::string sv_prefVehiclesBought = "sv_prefVehiclesBought";
    static inline const std::string sv_iprefLevels = "sv_iprefLevels";
    static inline const std::string sv_prefBadgeWon = "sv_prefBadgeWon";
    static inline const std::string sv_iprefMoneyEarned = "sv_iprefMoneyEarned";
    static inline const std::string sv_ipreftutorial = "sv_ipreftutorial";
    static inline const std::string sv_videoCount = "sv_videoCount";
    static inline const std::string sv_videoCount2 = "sv_videoCount2";
    static inline const std::string sv_videoCount3 = "sv_videoCount3";
    static inline const std::string sv_videoCount4 = "sv_videoCount4";
    static inline const std::string sv_videoCount5 = "sv_videoCount5";
    static inline const std::string sv_videoCount6 = "sv_videoCount6";
    static inline const std::string sv_videoCount7 = "sv_videoCount7";
    static inline const std::string sv_videoCount8 = "sv_videoCount8";
    static inline const std::string sv_videoCount9 = "sv_videoCount9";
    static inline const std::string sv_LevelSelectionArray = "LevelSelectionStringArray";
    static inline const std::string sv_LevelSelectionWatchVideoArray = "LevelSelectionWatchVideoArray";
    static inline const std::string sv_helpShow = "sv_helpShow";
    static inline const std::string isshareFB = "isshareFB";

    /// Back to the initial values (a fresh start; tests).
    static void reset();
};

} // namespace game
