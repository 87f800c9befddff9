#pragma once

#include "engine/render/SpriteAtlas.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Camera;
class Engine;
class Font;
class Graphics;

/// What the last frame cost, for tests and the benchmark.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshesDrawn = 0;      ///< renderer instances that passed culling
    int meshesCulled = 0;     ///< outside the frustum, the layer mask or the layer's distance
    int meshesLowDetail = 0;  ///< of those drawn, the ones far enough for fewer segments
    int meshesTinyDetail = 0; ///< of those, the ones so far they get the fewest
    int uiQuads = 0;
    int sceneWidth = 0; ///< the 3-D pass's size in pixels (the framebuffer's times the render scale)
    int sceneHeight = 0;
};

/// The share of the framebuffer's width and height at which the 3-D pass is drawn: the
/// requested scale when it is above 0, else PARKADE_RENDER_SCALE (`envValue`) when that is
/// set, else 1. Results lie in 0.25..1; a malformed value is logged and ignored, one out of
/// range is logged and clamped.
///
/// Full size is the default everywhere: on Mesa's software rasterizer, scaling the smaller
/// picture up costs a full-screen textured pass, as much as the world it saves.
float resolveRenderScale(float requested, const char* envValue);

/// Draws an engine's world and user interface into an offscreen framebuffer of a fixed
/// size with OpenGL 3.3 core (shaders kept valid for OpenGL ES 3.0). Needs a current GL
/// context for its whole life.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds shaders, meshes and the framebuffer; false and *error on failure. The
    /// pictures (RenderAssets) go up later, when drawn or when ready between frames.
    /// The world is drawn at `renderScale` (0.25..1) of the framebuffer's size and scaled up
    /// smoothly; the widgets always get the full size.
    bool init(int width, int height, std::string* error, float renderScale = 1.0f);
    glm::ivec2 size() const { return {width_, height_}; }
    float renderScale() const { return scale_; }
    /// Draws the world at another share of the framebuffer from the next frame on
    /// (0.25..1); false (logged) when the new target cannot be made.
    bool setRenderScale(float renderScale);
    /// The detail of distant shapes: round shapes drop to fewer segments `lodBias` times
    /// sooner (1: as tuned), and blob shadows end `shadowDistance` units ahead of the
    /// camera (0: nowhere).
    void setDetail(float lodBias, float shadowDistance);

    /// Draws one frame of the engine's scenes into the framebuffer, or `intoWindow` into
    /// the current window's own framebuffer (of the same size, with a depth buffer), which
    /// spares the copy to the window; the framebuffer then keeps its last picture.
    void renderFrame(Engine& engine, bool intoWindow = false);
    /// The framebuffer's pixels, RGBA8, top row first.
    bool readPixels(ImageRGBA& out) const;
    /// Copies the framebuffer to the window's (default) framebuffer, letterboxed to keep
    /// its aspect; returns the rectangle used (x, y, w, h in drawable pixels, y from the top).
    glm::vec4 blitToWindow(int drawableWidth, int drawableHeight) const;

    /// Makes the driver compile what the first frame's copy to the window needs, by doing
    /// one into the window's back buffer (not shown) and waiting for it. On a software
    /// rasterizer that compiling is a good part of the first frame.
    void warmUp(int drawableWidth, int drawableHeight) const;

    const RenderStats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0;
    int height_ = 0;
    float scale_ = 1.0f;
    RenderStats stats_;
};

/// Draws the engine's current state into the framebuffer of `g` now and waits until the
/// picture is finished (benchmarks, tools); the frame's stats, or nullptr when `g` has no
/// renderer.
const RenderStats* drawNow(Graphics& g);

} // namespace eng
