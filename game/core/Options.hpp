#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game {

/// The player's settings, kept in the preference store under keys that start with "opt_"
/// (never a key of the saved progress). Every reader takes the default when the key is
/// missing, holds the wrong type or a value outside its range; a bad stored value is
/// logged once per key and run, and left in the store until the player changes it.
namespace options {

// Integers unless noted; 1/0 for switches.
inline constexpr std::string_view kMusicVolume = "opt_musicVolume";       // 0..100, 100
inline constexpr std::string_view kEffectsVolume = "opt_effectsVolume";   // 0..100, 100
inline constexpr std::string_view kSteering = "opt_steering";             // 0 wheel, 1 buttons (1)
inline constexpr std::string_view kSensitivity = "opt_sensitivity";       // 25..200 (%), 100
inline constexpr std::string_view kControlSize = "opt_controlSize";       // 50..150 (%), 100
inline constexpr std::string_view kControlOpacity = "opt_controlOpacity"; // 20..100 (%), 100
inline constexpr std::string_view kLeftHanded = "opt_leftHanded";         // 0/1, 0
inline constexpr std::string_view kCameraView = "opt_cameraView";         // 0 chase, 1 top-down
inline constexpr std::string_view kParkingAid = "opt_parkingAid";         // 0/1, 1
inline constexpr std::string_view kColourBlind = "opt_colourBlind";       // 0/1, 0
inline constexpr std::string_view kQuality = "opt_quality";               // 0 Auto, 1 High, 2 Medium, 3 Low
inline constexpr std::string_view kFrameCap = "opt_frameCap";             // 30, 60 or 0 (uncapped), 60
inline constexpr std::string_view kFullscreen = "opt_fullscreen";         // 0/1, 0
inline constexpr std::string_view kGhost = "opt_ghost";                   // 0/1, 1

enum class Quality { Auto = 0, High = 1, Medium = 2, Low = 3 };

/// The stored integer of `key` when it lies in lo..hi, else def (a bad value logged once).
int readInt(std::string_view key, int def, int lo, int hi);
/// A switch: the stored 0/1, else def.
bool readSwitch(std::string_view key, bool def);
void writeInt(std::string_view key, int value);

Quality quality();
/// 30, 60 or 0 (uncapped); any other stored number reads as 60.
int frameCap();

/// One setting of the settings panel: its key, default and range.
struct Setting {
    std::string_view key;
    int def;
    int lo;
    int hi;
};
/// Every setting above, in the panel's order.
std::span<const Setting> all();
/// The entry of `key`, or nullptr when it is no setting.
const Setting* find(std::string_view key);
/// The stored value of a listed setting, range-checked (the frame cap also to 30, 60 or
/// 0); 0 for a key that is no setting (logged).
int read(std::string_view key);
bool on(std::string_view key);
/// Stores a listed setting, clamped into its range, and returns what was stored; a key
/// that is no setting stores nothing (logged) and returns 0.
int write(std::string_view key, int value);
/// A value for the moment, not stored (a slider while a finger drags it): read() returns
/// it until write() stores the key. Clamped as write() would; bumps the revision.
void preview(std::string_view key, int value);
/// Forgets which bad values were logged, so each is logged once more (a fresh start, a
/// test).
void forgetLoggedValues();
/// Rises with every write that changed a setting: whatever keeps a setting applied (the
/// driving controls, the palette, the quality controller) compares it with the revision
/// it last applied.
std::uint64_t revision();

} // namespace options
} // namespace game
