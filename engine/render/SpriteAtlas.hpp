#pragma once

#include "engine/render/AssetCache.hpp"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// An RGBA8 picture in memory, rows top to bottom.
struct ImageRGBA {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; ///< width * height * 4

    void resize(int w, int h);
    std::uint8_t* at(int x, int y) {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                       4];
    }
    const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                       4];
    }
};

/// One sprite of the atlas.
struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0; ///< pixels in the atlas, y from the top
    /// Slicing borders in pixels (left, bottom, right, top): the corners keep their size
    /// when a sliced image stretches. Zero for sprites that are not meant to slice.
    glm::vec4 border{0.0f};
    glm::vec2 uvMin{0.0f}; ///< texture coordinates of the top-left corner
    glm::vec2 uvMax{0.0f}; ///< of the bottom-right corner
    /// The smallest box holding every pixel that is not fully transparent (left, top,
    /// right, bottom in pixels of the sprite, right and bottom exclusive); empty (all 0)
    /// for a sprite with nothing drawn. Widgets draw no quad over the clear rest.
    glm::ivec4 inked{0};
    /// True when the part between the slicing borders (the whole sprite when it has none)
    /// is the same colour along every row and changes at most linearly from the top row to
    /// the bottom one: it can be drawn from vertex colours without a texture fetch.
    bool plainCentre = false;
    glm::vec4 centreTop{1.0f};    ///< that part's colour along its top edge (straight alpha)
    glm::vec4 centreBottom{1.0f}; ///< and along its bottom edge
};

/// The game's sprites, drawn procedurally at start into one RGBA picture. Images name
/// their sprite by one of these; an unknown name is logged once and drawn as "white".
///
///  "white"          plain white square (also what an empty sprite name draws)
///  "button"         rounded white button with a soft rim (sliced)
///  "button_round"   white disc with a rim
///  "panel"          rounded white panel (sliced); "panel_dark" the same, darker rim
///  "bar"            rounded bar for fills and stat bars (sliced); "bar_bg" its track
///  "circle"         white disc; "ring" white ring; "soft_circle" disc with soft edge
///  "pause" "play" "home" "retry" "next" "close" "check" "settings" "share" "rate"
///  "info" "cart" "gift" "more"                               menu and panel icons
///  "gear_d" "gear_p" "gear_r" "gear_n"                       gear selector letters
///  "pedal_gas" "pedal_brake" "handbrake" "steering_wheel" "controls_switch"
///  "arrow_left" "arrow_right" "arrow_up" "arrow_down"
///  "coin" "coins"   gold coin, a small pile of coins
///  "medal_bronze" "medal_silver" "medal_gold"
///  "star" "star_empty"
///  "finger"         pointing hand for help hints
///  "lock" "unlock"
///  "sound_on" "sound_off" "music_on" "music_off"
///  "video_camera"   rewarded-video badge
///  "car"            car silhouette; "timer" stopwatch; "flag" finish flag
///  "gradient"       white fading to transparent from bottom to top
class SpriteAtlas {
public:
    /// Draws every sprite (on several threads).
    SpriteAtlas();
    /// The same on any thread, the picture read from `cache` when it holds this atlas's
    /// (and stored there when not); what would be logged goes to `notes`.
    SpriteAtlas(const AssetCache* cache, LogNotes& notes);

    const ImageRGBA& image() const { return image_; }
    /// The sprite of that name, or nullptr.
    const Sprite* find(std::string_view name) const;
    /// The sprite of that name; "white" (logged once per name) when unknown.
    const Sprite& get(std::string_view name) const;
    const std::vector<Sprite>& sprites() const { return sprites_; }
    /// Every sprite name, in atlas order.
    std::vector<std::string> names() const;

    /// The one shared atlas (made by RenderAssets; GL-free).
    static const SpriteAtlas& instance();

private:
    void build(const AssetCache* cache, LogNotes& notes);
    void layOut();
    /// Takes the picture from `cache` when it holds this atlas's; false (and why, in
    /// `notes`) when not.
    bool readCache(const AssetCache* cache, std::uint32_t key, LogNotes& notes);

    ImageRGBA image_;
    std::vector<Sprite> sprites_;
};

} // namespace eng
