#pragma once

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

struct GraphicsOptions {
    int width = 1280; ///< framebuffer size (the window starts at this size)
    int height = 720;
    bool window = true; ///< false: SDL's offscreen driver, nothing shown (headless screenshots)
    bool fullscreen = false;
    /// The world's share of the framebuffer's width and height (0.25..1), scaled up smoothly;
    /// widgets and screenshots keep the full size. 0: PARKADE_RENDER_SCALE when set, else 1.
    float renderScale = 0.0f;
    std::string title = "parkade";
    /// Where the renderer's painted pictures are cached between runs; they are then painted
    /// on worker threads while the window opens (RenderAssets). Empty: painted when first
    /// drawn, not cached.
    std::filesystem::path assetCache;
};

/// The window (or offscreen surface), its GL context and the render module of an engine.
class Graphics {
public:
    virtual ~Graphics() = default;
    /// Feeds window events into the engine's input; false once the user closed the window.
    virtual bool pumpEvents() = 0;
    /// Writes the last rendered frame (the framebuffer, not the window) as a PNG.
    virtual bool screenshot(const std::string& pngPath) = 0;
    virtual glm::ivec2 framebufferSize() const = 0;
    /// Draws the current state now and reads the framebuffer back (RGBA8, top row first,
    /// width * height * 4 bytes); tests check pixels with it.
    virtual bool readPixels(std::vector<unsigned char>& rgba) = 0;

    // ---- picture quality ----------------------------------------------------------------
    /// The world's share of the framebuffer (widgets stay sharp); a change applies from the
    /// next frame (0.25..1).
    virtual float renderScale() const = 0;
    virtual void setRenderScale(float scale) = 0;
    /// Detail of distant shapes and shadows (Renderer::setDetail).
    virtual void setDetail(float lodBias, float shadowDistance) = 0;
    /// Whether a swap waits for the display (a window only).
    virtual void setVsync(bool on) = 0;
};

/// Puts the engine's window into desktop fullscreen or back into a window; false when the
/// engine has no window (headless, offscreen) or the platform refuses (logged).
bool setFullscreen(Engine& engine, bool on);

/// Opens graphics for an engine and adds its render module; nullptr and the reason in
/// *error when no window or context can be had.
std::unique_ptr<Graphics> createGraphics(Engine& engine, const GraphicsOptions& options, std::string* error);

} // namespace eng
