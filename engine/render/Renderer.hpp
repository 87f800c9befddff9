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
    int meshesDrawn = 0;  ///< renderer instances that passed culling
    int meshesCulled = 0; ///< outside the frustum, the layer mask or the layer's distance
    int uiQuads = 0;
};

/// Draws an engine's world and user interface into an offscreen framebuffer of a fixed
/// size with OpenGL 3.3 core (shaders kept valid for OpenGL ES 3.0). Needs a current GL
/// context for its whole life.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds shaders, meshes, textures and the framebuffer; false and *error on failure.
    bool init(int width, int height, std::string* error);
    glm::ivec2 size() const { return {width_, height_}; }

    /// Draws one frame of the engine's scenes into the framebuffer.
    void renderFrame(Engine& engine);
    /// The framebuffer's pixels, RGBA8, top row first.
    bool readPixels(ImageRGBA& out) const;
    /// Copies the framebuffer to the window's (default) framebuffer, letterboxed to keep
    /// its aspect; returns the rectangle used (x, y, w, h in drawable pixels, y from the top).
    glm::vec4 blitToWindow(int drawableWidth, int drawableHeight) const;

    const RenderStats& stats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0;
    int height_ = 0;
    RenderStats stats_;
};

/// Draws the engine's current state into the framebuffer of `g` now and waits until the
/// picture is finished (benchmarks, tools); the frame's stats, or nullptr when `g` has no
/// renderer.
const RenderStats* drawNow(Graphics& g);

} // namespace eng
