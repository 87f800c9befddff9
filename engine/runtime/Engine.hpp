#pragma once

#include "engine/input/Input.hpp"
#include "engine/runtime/Module.hpp"
#include "engine/runtime/Scheduler.hpp"
#include "engine/runtime/SequenceRunner.hpp"
#include "engine/runtime/Time.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneHost.hpp"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace eng {

class Content;
class TypeRegistry;

/// A background scene load: progress rises to 0.9 while the scene is built, then waits
/// for allowSceneActivation; the switch happens at the end of a frame.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string sceneName;
};

/// What the last scene load cost in wall-clock time (start-up figures, benchmarks).
struct SceneLoadTiming {
    std::string scene;
    std::chrono::steady_clock::time_point requested; ///< when the load was asked for
    double buildSeconds = 0.0;   ///< building its objects, summed over the frames of a background load
    double installSeconds = 0.0; ///< tearing down the old scene and activating the new one
    std::chrono::steady_clock::time_point installed; ///< when it became the active scene
};

/// One game world: the frame loop, the clock, the loaded scenes, modules, input, delayed
/// calls and timed sequences. docs/frame-order.md gives the order of a frame.
class Engine final : public SceneHost {
public:
    explicit Engine(std::shared_ptr<Content> content = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of the running game (the most recently constructed live one).
    static Engine& current();
    static Engine* currentOrNull();

    // ---- services ---------------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    SequenceRunner& sequences() { return sequences_; }
    TypeRegistry& types();
    Content& content() { return *content_; }
    bool hasContent() const { return content_ != nullptr; }
    bool headless() const { return headless_; }
    void setHeadless(bool h) { headless_ = h; }

    template <class T, class... A> T& addModule(A&&... args) {
        auto m = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *m;
        modules_.push_back(std::move(m));
        ref.attach(*this);
        return ref;
    }
    template <class T> T* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

    // ---- frame ------------------------------------------------------------------------
    /// Runs one frame of `realDt` real seconds (headless runs pass 1/60).
    void frame(double realDt);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // ---- focus and the held clock -----------------------------------------------------
    /// Whether the window has the player (focused and not minimised). The window reports
    /// changes; play scripts fake them (`focus lost|gained`). Sound is silent while not.
    bool focused() const { return focused_; }
    void setFocused(bool focused);
    /// Holds the game's clock (a suspended game): game time, fixed steps and physics,
    /// delayed calls, timed sequences and the modules' time (tweens, real-time ones too)
    /// stand still. Real time, input, every-frame hooks (with a deltaTime of 0) and
    /// drawing go on, so a panel can still be used. Sound is silent while held.
    void setClockHeld(bool held);
    bool clockHeld() const { return clockHeld_; }
    /// Unfocused or held: what the sound follows.
    bool audioSilenced() const { return !focused_ || clockHeld_; }

    // ---- scenes -----------------------------------------------------------------------
    /// The active scene (an empty one before the first load).
    Scene& scene() { return *scene_; }
    /// Objects that survive scene loads.
    Scene& persistentScene() { return *persistent_; }
    /// Switches to the named scene (or build index) at the end of this frame; false and
    /// an error logged when it is not in the build. The new scene is loaded fresh.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    /// Builds the scene over the next frames; see AsyncOperation.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    /// Loads a scene file from a JSON text now (tests); the current scene stays on error.
    bool loadSceneFromJson(const std::string& json, std::string name = "Test", int buildIndex = -1);
    /// Replaces the active scene by an empty one now (tests build scenes in code).
    Scene& resetScene(std::string name = "Test");
    void dontDestroyOnLoad(GameObject& obj);
    /// The timing of the most recent scene load (an empty name before the first).
    const SceneLoadTiming& lastSceneLoad() const { return lastLoad_; }

    // ---- objects ----------------------------------------------------------------------
    /// An active object by name or path, in the persistent scene first, then the active one.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    /// Creates a root object in the active scene.
    GameObject& createObject(std::string name = "GameObject");
    /// Instantiates a prefab of the content library; nullptr (and an error logged) if
    /// it cannot be loaded.
    GameObject* instantiate(std::string_view prefab, Transform* parent = nullptr);
    /// Destroys at the end of this frame (or after `delay` seconds of game time).
    void destroy(GameObject& obj, float delay = 0.0f);

    /// Runs every enabled component's immediate-mode GUI hook; the renderer calls it once
    /// per frame it draws (a run without graphics draws none).
    void runGuiHooks() {
        runHookList(HookList::Gui);
        for (auto& m : modules_) m->gui();
    }

    // ---- the scene's host (internals for components) --------------------------------
    void registerHooks(Component& c) override;
    void unregisterHooks(Component& c) override;
    void scheduleStart(Component& c) override;
    void invokeLater(Component& c, const std::string& method, float delay, float repeat) override;
    void invokeLater(Component& c, Thunk thunk, const void* fn, std::size_t fnSize, float delay, float repeat) override;
    void cancelInvoke(const Component& c, const std::string& method) override;
    bool isInvoking(const Component& c, const std::string& method) const override;
    void startSequence(Component& owner, Sequence seq) override;
    void stopSequences(const Component& owner) override;
    void stopSequences(const GameObject& owner) override;
    const TypeInfo* typeOf(std::type_index type) const override;
    const std::string& typeName(const TypeInfo& type) const override;
    bool callMethod(Component& c, std::string_view method) override;
    /// What is wrong with the hook lists' bookkeeping, empty when nothing: every component in
    /// a list is enabled, overrides that hook and has its slot there pointing at itself; a
    /// list holds gaps only until its end-of-frame compaction. Debug builds stop with the
    /// fault at the end of a frame that broke it (and at a registration that did).
    std::string hookListFault() const;

private:
    struct PendingLoad;
    void registerCoreTypes();
    void runFixedSteps();
    void runHookList(HookList list);
    template <class Hook> void runEach(HookList list, Hook hook);
    std::vector<Component*>& hookList(HookList list) { return hookLists_[hookIndex(list)]; }
    const std::vector<Component*>& hookList(HookList list) const { return hookLists_[hookIndex(list)]; }
    void compactHookLists();
    std::string hookSlotFault(const Component& c) const;
    void checkHookLists(const Component* changed) const;
    void runStarts();
    void finishFrame();
    void processDestroys();
    void switchScene();
    void stepAsyncLoad();
    void installScene(std::unique_ptr<Scene> next);

    std::shared_ptr<Content> content_;
    Time time_;
    double accumulator_ = 0.0;
    Input input_;
    Scheduler scheduler_;
    SequenceRunner sequences_;
    std::vector<std::unique_ptr<Module>> modules_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> scene_;
    std::array<std::vector<Component*>, kHookListCount> hookLists_;
    std::array<bool, kHookListCount> hookListsDirty_{}; ///< holds gaps left by unregistered components
    std::vector<ObjectId> startQueue_;
    struct TimedDestroy {
        double at;
        ObjectId object;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<ObjectId> destroyQueue_;
    std::unique_ptr<PendingLoad> pending_;
    SceneLoadTiming lastLoad_;
    bool headless_ = true;
    bool quit_ = false;
    bool focused_ = true;
    bool clockHeld_ = false;
    Engine* previous_ = nullptr;
};

} // namespace eng
