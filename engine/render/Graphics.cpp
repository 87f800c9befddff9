// The window or offscreen surface: SDL video, an OpenGL 3.3 core context, the renderer
// and the render module that draws in the frame's render phase.
//
// A window draws every frame and shows it letterboxed. The offscreen surface (headless
// screenshots) draws only when a picture is asked for, so a scripted run pays for
// rendering just at its screenshots; the picture shows the state after the last frame.
//
// Right after the window opens, its context goes to a short-lived thread that has the
// driver compile the copy to the window (a software rasterizer spends tens of milliseconds
// on it), while this thread goes on setting up the game; the first use of GL here takes
// the context back. Nothing else touches the display in between.
#include "engine/render/Graphics.hpp"

#include "engine/input/SdlInput.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/render/GlHeaders.hpp"
#include "engine/render/Gui.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/RenderAssets.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

#include <SDL2/SDL.h>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace eng {

namespace {

#ifdef __linux__
std::set<std::string> loadedLibraries() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}
// The GL driver libraries that context creation pulled in stay loaded until exit: SDL
// unloads them at shutdown, which makes the driver's static allocations look leaked to
// the leak checker, and tests that open several surfaces need not load them again.
void pinLibrariesLoadedSince(const std::set<std::string>& before) {
    for (const std::string& name : loadedLibraries())
        if (!before.count(name)) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

class GraphicsImpl;

class RenderModule final : public Module {
public:
    explicit RenderModule(GraphicsImpl* g) : graphics(g) {}
    ~RenderModule() override;
    void render() override;
    GraphicsImpl* graphics;
};

class GraphicsImpl final : public Graphics {
public:
    GraphicsImpl(Engine& engine, const GraphicsOptions& o) : engine_(engine), options_(o) {}

    ~GraphicsImpl() override {
        if (module_) module_->graphics = nullptr;
        takeContextBack();
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            renderer_.reset();
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        input_.closePads();
        if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(std::string* error) {
        const int w = std::clamp(options_.width, 16, 8192), h = std::clamp(options_.height, 16, 8192);
        SdlInput::configureHints();
        if (!options_.window) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = options_.window
                         ? std::string("no display to open a window on (") + SDL_GetError() + ")"
                         : std::string("the offscreen video driver is not available (") + SDL_GetError() + ")";
            return false;
        }
        videoStarted_ = true;
        // Pads come and go while the game runs (SDL reports each as it is plugged in).
        if (options_.window) padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        // The pictures are painted while the window and context are made. Not before the
        // video system is up: starting it may fork a helper (the session bus), and a child
        // forked while other threads allocate can hang under the address sanitizer.
        if (!options_.assetCache.empty()) RenderAssets::prepare(options_.assetCache);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // A window at the chosen size is drawn into directly, with its own depth buffer; the
        // offscreen surface draws into the renderer's framebuffer only.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options_.window ? 24 : 0);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.window) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
        else flags |= SDL_WINDOW_HIDDEN;
        if (options_.window && options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __linux__
        const auto before = loadedLibraries();
#endif
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            *error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
#ifdef __linux__
        pinLibrariesLoadedSince(before);
#endif
        SDL_GL_MakeCurrent(window_, context_);
        if (options_.window && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        if (options_.window) {
            int depth = 0;
            windowHasDepth_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth) == 0 && depth >= 16;
        }
        renderer_ = std::make_unique<Renderer>();
        const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const float scale = resolveRenderScale(options_.renderScale, std::getenv("PARKADE_RENDER_SCALE"));
        if (!renderer_->init(w, h, error, scale)) return false;
        logInfo("graphics: {} {}x{} (world at {:.2f}) on {} ({})", options_.window ? "window" : "offscreen", w, h,
                scale, glRenderer ? glRenderer : "?", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        engine_.input().setScreenSize({static_cast<float>(w), static_cast<float>(h)});
        updateMapping();
        module_ = &engine_.addModule<RenderModule>(this);
        if (options_.window) startWarmUp();
        return true;
    }

    bool pumpEvents() override {
        takeContextBack();
        SDL_Event e;
        bool keepGoing = true;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateMapping();
            switch (input_.handle(e, engine_.input())) {
            case SdlInput::Result::Quit: keepGoing = false; break;
            case SdlInput::Result::ToggleFullscreen: toggleFullscreen(); break;
            case SdlInput::Result::FocusLost: engine_.setFocused(false); break;
            case SdlInput::Result::FocusGained: engine_.setFocused(true); break;
            case SdlInput::Result::None: break;
            }
        }
        input_.applyRumble(engine_.input());
        return keepGoing && !engine_.quitRequested();
    }

    bool screenshot(const std::string& pngPath) override {
        ImageRGBA img;
        const glm::ivec2 s = renderer_ ? renderer_->size() : glm::ivec2(0);
        img.width = s.x;
        img.height = s.y;
        if (!readPixels(img.pixels)) {
            logError("screenshot: reading the framebuffer failed");
            return false;
        }
        if (!writePng(pngPath, img)) {
            logError("screenshot: cannot write \"{}\"", pngPath);
            return false;
        }
        logInfo("screenshot: {} ({}x{})", pngPath, s.x, s.y);
        return true;
    }

    glm::ivec2 framebufferSize() const override { return renderer_ ? renderer_->size() : glm::ivec2(0); }

    bool readPixels(std::vector<unsigned char>& rgba) override {
        if (!renderer_) return false;
        takeContextBack();
        SDL_GL_MakeCurrent(window_, context_);
        if (!options_.window || !drewThisFrame_ || drewIntoWindow_) draw();
        ImageRGBA img;
        if (!renderer_->readPixels(img)) return false;
        rgba = std::move(img.pixels);
        return true;
    }

    float renderScale() const override { return renderer_ ? renderer_->renderScale() : 1.0f; }

    void setRenderScale(float scale) override {
        if (!renderer_ || scale == renderer_->renderScale()) return;
        takeContextBack();
        SDL_GL_MakeCurrent(window_, context_);
        if (renderer_->setRenderScale(scale)) logInfo("graphics: world at {:.3f}", renderer_->renderScale());
    }

    void setDetail(float lodBias, float shadowDistance) override {
        if (renderer_) renderer_->setDetail(lodBias, shadowDistance);
    }

    void setVsync(bool on) override {
        if (!options_.window || vsync_ == on) return;
        takeContextBack();
        SDL_GL_MakeCurrent(window_, context_);
        vsync_ = on;
        if (!on) SDL_GL_SetSwapInterval(0);
        else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    }

    /// The render phase of a frame.
    void frameRender() {
        drewThisFrame_ = false;
        if (!options_.window) {
            gui::pending().clear(); // nothing shows it; drawn on demand instead
            return;
        }
        takeContextBack();
        SDL_GL_MakeCurrent(window_, context_);
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        // The window at the chosen size takes the picture itself; at any other size (or
        // without a depth buffer) it shows a scaled copy of the framebuffer.
        drewIntoWindow_ = windowHasDepth_ && glm::ivec2(dw, dh) == renderer_->size();
        if (drewIntoWindow_) {
            engine_.runGuiHooks();
            renderer_->renderFrame(engine_, true);
        } else {
            draw();
            renderer_->blitToWindow(dw, dh);
        }
        SDL_GL_SwapWindow(window_);
        drewThisFrame_ = true;
    }

    const RenderStats* drawAndFinish() {
        if (!renderer_) return nullptr;
        takeContextBack();
        SDL_GL_MakeCurrent(window_, context_);
        draw();
        glFinish();
        return &renderer_->stats();
    }

private:
    void startWarmUp() {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        SDL_GL_MakeCurrent(window_, nullptr);
        warmer_ = std::thread([this, dw, dh] {
            if (SDL_GL_MakeCurrent(window_, context_) != 0) return;
            renderer_->warmUp(dw, dh);
            SDL_GL_MakeCurrent(window_, nullptr);
        });
    }

    void takeContextBack() {
        if (!warmer_.joinable()) return;
        warmer_.join();
        SDL_GL_MakeCurrent(window_, context_);
    }

    void draw() {
        engine_.runGuiHooks();
        renderer_->renderFrame(engine_);
    }

    void updateMapping() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const glm::ivec2 s = renderer_->size();
        input_.setMapping({static_cast<float>(ww), static_cast<float>(wh)},
                          {static_cast<float>(s.x), static_cast<float>(s.y)});
    }

    void toggleFullscreen() {
        if (!options_.window) return;
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            logWarning("graphics: fullscreen toggle failed: {}", SDL_GetError());
        updateMapping();
    }

public:
    bool setFullscreen(bool on) {
        if (!options_.window || !window_) return false;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            logWarning("graphics: cannot {} fullscreen: {}", on ? "enter" : "leave", SDL_GetError());
            return false;
        }
        updateMapping();
        return true;
    }

private:
    Engine& engine_;
    GraphicsOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    RenderModule* module_ = nullptr; ///< cleared by the module when the engine goes first
    friend class RenderModule;
    SdlInput input_;
    bool videoStarted_ = false;
    bool padsStarted_ = false;
    bool vsync_ = true;
    bool drewThisFrame_ = false;
    bool drewIntoWindow_ = false; ///< the last frame went straight into the window
    bool windowHasDepth_ = false;
    std::thread warmer_; ///< holds the context until takeContextBack()
};

// The engine may be torn down before the graphics (the app does so: modules first, then
// the window); the graphics must then not reach for its module any more.
RenderModule::~RenderModule() {
    if (graphics) graphics->module_ = nullptr;
}

void RenderModule::render() {
    if (graphics) graphics->frameRender();
}

} // namespace

bool setFullscreen(Engine& engine, bool on) {
    const RenderModule* m = engine.module<RenderModule>();
    return m && m->graphics && m->graphics->setFullscreen(on);
}

const RenderStats* drawNow(Graphics& g) {
    auto* impl = dynamic_cast<GraphicsImpl*>(&g);
    return impl ? impl->drawAndFinish() : nullptr;
}

std::unique_ptr<Graphics> createGraphics(Engine& engine, const GraphicsOptions& options, std::string* error) {
    std::string why;
    auto g = std::make_unique<GraphicsImpl>(engine, options);
    if (!g->open(&why)) {
        logWarning("graphics: {}", why);
        if (error) *error = why;
        return nullptr;
    }
    return g;
}

} // namespace eng
