#pragma once

#include "engine/scene/Component.hpp"
#include "engine/ui/Rect.hpp"

namespace eng {

template <class T> class TypeBuilder;

/// A touch-drag carousel input: a row of `maxIndex + 1` items, one step width apart on
/// screen. Dragging a finger that went down inside the drag area moves the smoothed
/// position with it (dragging left moves toward higher indices); lifting it picks the
/// nearest index (a quick flick moves at least one step) and the position glides there.
/// Setting `currentIndex` glides to it as well. Works on real time, so it keeps moving
/// while the game is paused.
class SwipeCarousel : public Component {
public:
    int currentIndex = 0; ///< 0..maxIndex; write it to glide there
    int maxIndex = 0;
    int startIndex = 0;
    float stepWidth = 200.0f; ///< screen pixels of drag per index
    /// Screen pixels (top-left origin); a width or height of 0 means the whole screen.
    Rect dragArea{};
    /// A tap (no drag) near the left or right edge of the drag area steps one index.
    bool edgeTaps = true;
    float edgeFraction = 0.15f; ///< width of each edge, as a fraction of the drag area
    float glideSpeed = 8.0f;    ///< how fast the position settles (per second)
    float flickSpeed = 2.0f;    ///< indices per second at release that count as a flick
    float overscroll = 0.3f;    ///< how far past the ends a drag may pull, in indices

    static void reflect(TypeBuilder<SwipeCarousel>& t);

    /// Goes to startIndex at once (index and position), clamped.
    void setup();
    void setCurrentIndex(int index) { currentIndex = index; }
    void next() { ++currentIndex; }
    void previous() { --currentIndex; }

    /// The position the items are laid out at: follows the finger while dragging, glides
    /// toward currentIndex otherwise.
    float smoothedPosition() const { return smoothed_; }
    bool fingerDown() const { return finger_ >= 0; }

    void awake() override;
    void update() override;

private:
    Rect area() const;
    void clampIndex();
    int finger_ = -1;
    float smoothed_ = 0.0f;
    float downX_ = 0.0f;
    float downPos_ = 0.0f;
    float lastPos_ = 0.0f;
    float velocity_ = 0.0f; ///< indices per second, smoothed
    float travel_ = 0.0f;
    bool setUp_ = false;
};

} // namespace eng
