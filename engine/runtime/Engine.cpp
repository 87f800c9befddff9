/*
 * Drives one game world frame by frame: it advances the clock, runs queued starts, fixed steps,
 * hooks, delayed calls and modules, then settles what was put off until the end of the frame.
 * Object destruction, requested scene loads and the closing of gaps in the hook lists wait for
 * that point, because hooks may still be walking the data they change. Components come in through
 * registerHooks and scheduleStart, and their hooks are skipped until runStarts has started them.
 * Requested and immediate scene changes both go through installScene, which tears the old scene
 * down before the new one is activated.
 */
#include "engine/runtime/Engine.hpp"

#include "engine/io/Content.hpp"
#include "engine/io/SceneBuilder.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {
// Handed to the builder once per frame, so a larger value finishes a background load in fewer
// frames but makes each of them longer.
constexpr std::size_t kAsyncRootsPerFrame = 4;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort the load figures.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
} // namespace

// The engine holds one request at a time: a newer one replaces pending_ together with anything
// already built for the older one.
struct Engine::PendingLoad {
    std::string name;
    int buildIndex = -1;
    Clock::time_point requested = Clock::now();
    double buildSeconds = 0.0;
    std::shared_ptr<AsyncOperation> op; // null: immediate
    std::unique_ptr<Scene> scene;
    // Declared after the scene, so the builder is destroyed before the scene it was constructed
    // on.
    std::unique_ptr<SceneBuilder> builder;
    // Set once the builder has finished without an error; until then switchScene leaves a
    // background load alone.
    bool built = false;
};

Engine::Engine(std::shared_ptr<Content> content) : SceneHost(*this), content_(std::move(content)) {
    // Without content the engine gets an in-memory set, so later code dereferences content_
    // without checking it.
    if (!content_) content_ = Content::inMemory();
    registerCoreTypes();
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    // The two starting scenes do not pass through activate, so they are marked live by hand.
    persistent_->live_ = true;
    scene_ = std::make_unique<Scene>(*this, "", -1);
    scene_->live_ = true;
}

// Both scenes are torn down while the sequences, scheduler and modules still exist, so calls back
// into the engine during teardown find them in place. The emptied scene objects go last.
Engine::~Engine() {
    pending_.reset();
    for (auto& m : modules_) m->sceneUnloading(*scene_);
    scene_->teardown();
    persistent_->teardown();
    sequences_.clear();
    scheduler_.clear();
    modules_.clear();
    scene_.reset();
    persistent_.reset();
}

// Requires a live engine; code that may run without one asks currentOrNull instead.
Engine& Engine::current() {
    Engine* e = currentOrNull();
    assert(e && "no engine");
    return *e;
}

Engine* Engine::currentOrNull() {
    SceneHost* host = SceneHost::currentOrNull();
    return host ? &host->engine() : nullptr;
}

TypeRegistry& Engine::types() { return TypeRegistry::global(); }

void Engine::registerCoreTypes() {
    auto& r = TypeRegistry::global();
    // The registry is shared by the whole process, so a second engine finds Transform already
    // there and must not add it again.
    if (!r.find<Transform>()) r.add<Transform>("Transform");
}

// ---- hook lists -------------------------------------------------------------------------

namespace {
// Turns each index below kHookListCount into its HookList value at compile time, so a loop over
// this array covers every list that has storage in hookLists_.
constexpr auto kHookLists = [] {
    std::array<HookList, kHookListCount> all{};
    for (std::size_t k = 0; k < kHookListCount; ++k) all[k] = static_cast<HookList>(k);
    return all;
}();

const char* nameOf(HookList list) {
    switch (list) {
    case HookList::Update: return "update";
    case HookList::FixedUpdate: return "fixed-update";
    case HookList::LateUpdate: return "late-update";
    case HookList::Gui: return "gui";
    case HookList::Count: break;
    }
    return "?";
}
} // namespace

// Appends the component to the list of each hook in its mask and stores the index as its slot, so
// that removal needs no search. A slot of 0 or more means it is already listed, so registering
// twice adds no second entry.
void Engine::registerHooks(Component& c) {
    for (HookList list : kHookLists) {
        int& slot = c.hookSlot(list);
        if (!(c.hooks_ & hookBit(list)) || slot >= 0) continue;
        auto& entries = hookList(list);
        slot = static_cast<int>(entries.size());
        entries.push_back(&c);
    }
    checkHookLists(&c);
}

void Engine::unregisterHooks(Component& c) {
    for (HookList list : kHookLists) {
        int& slot = c.hookSlot(list);
        if (slot < 0) continue;
        auto& entries = hookList(list);
        // The entry is cleared only if it still points at this component, so an outdated slot
        // cannot wipe out another one's entry.
        if (static_cast<std::size_t>(slot) < entries.size() && entries[static_cast<std::size_t>(slot)] == &c)
            entries[static_cast<std::size_t>(slot)] = nullptr;
        slot = -1;
        // Without this flag compactHookLists would pass over the list and the gap would stay.
        hookListsDirty_[hookIndex(list)] = true;
    }
    checkHookLists(&c);
}

// Queues the id rather than a pointer, so a component that is gone before its turn resolves to
// null and is skipped.
void Engine::scheduleStart(Component& c) { startQueue_.push_back(c.id()); }

// The scheduler gets an absolute game time: a delay of 2 requested at time 10 is due at 12.
void Engine::invokeLater(Component& c, const std::string& method, float delay, float repeat) {
    scheduler_.add(c, method, time_.time + delay, repeat);
}

void Engine::invokeLater(Component& c, Thunk thunk, const void* fn, std::size_t fnSize, float delay, float repeat) {
    scheduler_.add(c, thunk, fn, fnSize, time_.time + delay, repeat);
}

void Engine::cancelInvoke(const Component& c, const std::string& method) { scheduler_.cancel(c, method); }

bool Engine::isInvoking(const Component& c, const std::string& method) const { return scheduler_.pending(c, method); }

void Engine::startSequence(Component& owner, Sequence seq) {
    sequences_.start(owner, std::move(seq), time_.time, time_.frameCount);
}

void Engine::stopSequences(const Component& owner) { sequences_.stopAllOf(owner); }
void Engine::stopSequences(const GameObject& owner) { sequences_.stopAllOf(owner); }

const TypeInfo* Engine::typeOf(std::type_index type) const { return TypeRegistry::global().find(type); }
const std::string& Engine::typeName(const TypeInfo& type) const { return type.name; }
// The eng:: prefix selects the free function; without it the name would find this member and call
// itself forever.
bool Engine::callMethod(Component& c, std::string_view method) { return eng::callMethod(c, method); }

void Engine::runHookList(HookList list) {
    switch (list) {
    case HookList::Update: runEach(list, [](Component& c) { c.update(); }); break;
    case HookList::FixedUpdate: runEach(list, [](Component& c) { c.fixedUpdate(); }); break;
    case HookList::LateUpdate: runEach(list, [](Component& c) { c.lateUpdate(); }); break;
    case HookList::Gui: runEach(list, [](Component& c) { c.onGui(); }); break;
    case HookList::Count: break;
    }
}

// By index up to the size at the start: a hook may add components (they run from the next
// pass) or remove them (their entries turn null).
template <class Hook> void Engine::runEach(HookList list, Hook hook) {
    auto& entries = hookList(list);
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Indexed afresh on each pass, because a hook that registers a component can make the
        // vector reallocate, which would break an iterator.
        Component* c = entries[i];
        // A component enabled after the last runStarts is listed but not started, so it waits here
        // and its hooks do not run ahead of its start.
        if (!c || !c->started_) continue;
        hook(*c);
    }
}

// Unregistering leaves a gap (a hook may be iterating the list); the gaps close here, at the
// end of the frame, and every moved component learns its new slot.
void Engine::compactHookLists() {
    for (HookList list : kHookLists) {
        if (!hookListsDirty_[hookIndex(list)]) continue;
        auto& entries = hookList(list);
        std::size_t w = 0;
        // Slides the live entries down in their old order: [A, null, B] becomes [A, B], and B's
        // slot changes from 2 to 1.
        for (std::size_t r = 0; r < entries.size(); ++r) {
            if (!entries[r]) continue;
            entries[r]->hookSlot(list) = static_cast<int>(w);
            entries[w++] = entries[r];
        }
        entries.resize(w);
        hookListsDirty_[hookIndex(list)] = false;
    }
    checkHookLists(nullptr);
}

// Checks from the component's side: each slot it holds must belong to a hook in its mask and lead
// back to it. An empty string means no fault.
std::string Engine::hookSlotFault(const Component& c) const {
    for (HookList list : kHookLists) {
        const int slot = c.hookSlot(list);
        if (slot < 0) continue;
        const auto& entries = hookList(list);
        if (!(c.hooks_ & hookBit(list)))
            return fmt::format("{} is in the {} list without that hook", c.typeName(), nameOf(list));
        if (static_cast<std::size_t>(slot) >= entries.size() || entries[static_cast<std::size_t>(slot)] != &c)
            return fmt::format("{} has slot {} in the {} list, which does not hold it", c.typeName(), slot,
                               nameOf(list));
    }
    return {};
}

// Checks from the lists' side, which also finds entries whose component has forgotten its slot or
// is disabled.
std::string Engine::hookListFault() const {
    for (HookList list : kHookLists) {
        const auto& entries = hookList(list);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Component* c = entries[i];
            if (!c) {
                // A gap is legal only while the list is marked dirty, since nothing else would get
                // it closed.
                if (!hookListsDirty_[hookIndex(list)])
                    return fmt::format("a gap at {} in the {} list, which is not due for compaction", i, nameOf(list));
                continue;
            }
            if (c->hookSlot(list) != static_cast<int>(i))
                return fmt::format("{} sits at {} in the {} list but has slot {}", c->typeName(), i, nameOf(list),
                                   c->hookSlot(list));
            if (!c->enabledCalled_)
                return fmt::format("{} is in the {} list while disabled", c->typeName(), nameOf(list));
            if (std::string fault = hookSlotFault(*c); !fault.empty()) return fault;
        }
    }
    return {};
}

// Debug builds stop close to where the bookkeeping broke: at the registration that broke a
// component's slots, or at the end of the frame in which a list went wrong.
void Engine::checkHookLists([[maybe_unused]] const Component* changed) const {
#ifndef NDEBUG
    // A registration checks just its own component, which is cheap; the walk over every list is
    // kept for the null call at the end of the frame.
    const std::string fault = changed ? hookSlotFault(*changed) : hookListFault();
    if (fault.empty()) return;
    std::fprintf(stderr, "engine: hook lists broken: %s\n", fault.c_str());
    std::abort();
#endif
}

void Engine::runStarts() {
    // A start may enable more components; they start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        auto* c = static_cast<Component*>(Object::resolve(startQueue_[i]));
        // Drops entries that are gone, already started, disabled since they were queued, or on a
        // destroyed object.
        if (!c || c->started_ || !c->enabledCalled_ || c->gameObject().destroyed()) continue;
        // Set before the call, so a component queued again from within its own start is not
        // started twice.
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

// ---- frame ------------------------------------------------------------------------------

void Engine::frame(double realDt) {
    // A negative step counts as zero, so time cannot run backwards.
    if (realDt < 0) realDt = 0;
    Time& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(realDt);
    t.unscaledTime += realDt;
    // A held clock: no game time passes, so nothing that runs on it moves.
    const bool held = clockHeld_;
    // With a timeScale of 0.5, 0.02 real seconds become 0.01 of game time; a negative scale counts
    // as 0.
    double scaled = held ? 0.0 : realDt * static_cast<double>(std::max(0.0f, t.timeScale));
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;

    input_.beginFrame(t.unscaledDeltaTime);
    for (auto& m : modules_) m->processInput();

    runStarts();
    if (!held) {
        // The cap limits the burst of fixed steps after a stall: with a maximum of 0.1 and steps
        // of 0.02, a two-second frame adds five steps, although t.time still moves by the full two
        // seconds.
        accumulator_ += std::min(scaled, static_cast<double>(t.maximumDeltaTime));
        runFixedSteps();
    }

    // Fixed steps may have enabled components; starting them here lets them take part in this
    // frame's update.
    runStarts();
    runHookList(HookList::Update);
    if (!held) {
        scheduler_.runDue(t.time);
        sequences_.tick(t.time, t.frameCount);
    }
    const float moduleRealDt = held ? 0.0f : t.unscaledDeltaTime;
    for (auto& m : modules_) m->update(t.deltaTime, moduleRealDt);
    runHookList(HookList::LateUpdate);
    for (auto& m : modules_) m->render();
    // Runs after drawing, so objects destroyed in this frame are still shown in it, and the
    // modules' endFrame already sees a newly switched scene.
    finishFrame();
    for (auto& m : modules_) m->endFrame();
}

void Engine::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    logInfo("window focus {}", focused ? "gained" : "lost");
}

void Engine::setClockHeld(bool held) {
    if (held == clockHeld_) return;
    clockHeld_ = held;
    logInfo("game clock {}", held ? "held" : "running");
}

// Spends the accumulated time in whole steps and keeps the rest for later frames: 0.05 s with a
// step of 0.02 runs two steps, leaves 0.01 and gives a fixedAlpha of 0.5.
void Engine::runFixedSteps() {
    Time& t = time_;
    const double step = t.fixedDeltaTime;
    // deltaTime holds the step length while fixed hooks and modules run, then gets this value back
    // for the rest of the frame.
    float frameDelta = t.deltaTime;
    // A tiny epsilon keeps 3 steps of 0.02 in 0.06 s of accumulated time.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += step;
        runHookList(HookList::FixedUpdate);
        for (auto& m : modules_) m->fixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }
    // The epsilon can let a step take slightly more than was there; clamping keeps fixedAlpha from
    // going negative.
    if (accumulator_ < 0) accumulator_ = 0;
    t.fixedAlpha = static_cast<float>(accumulator_ / step);
}

// The order matters: due destroys are carried out before the scene can change, a background build
// advances before the switch that may use it, and the lists are compacted last, after teardown and
// activation have altered them.
void Engine::finishFrame() {
    // Timed destroys that came due.
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        // The object may be gone by now; its id then resolves to null in processDestroys.
        if (time_.time >= it->at) {
            destroyQueue_.push_back(it->object);
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    processDestroys();
    stepAsyncLoad();
    switchScene();
    compactHookLists();
}

void Engine::processDestroys() {
    // Handlers may destroy more; loop until quiet.
    while (!destroyQueue_.empty()) {
        // The batch is moved out so that ids queued by handlers land in another vector, not in the
        // one being walked.
        auto q = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : q) {
            auto* g = static_cast<GameObject*>(Object::resolve(id));
            if (g && g->scene()) g->scene()->destroyNow(*g);
        }
    }
}

// Marks the whole subtree at once but queues only its top object. A later request for a marked
// child returns early. A delay counts in game time, so it stands still while the clock is held or
// timeScale is 0.
void Engine::destroy(GameObject& obj, float delay) {
    if (delay > 0.0f) {
        timedDestroys_.push_back({time_.time + delay, obj.id()});
        return;
    }
    if (obj.destroyRequested_) return;
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyRequested_ = true;
        for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
    destroyQueue_.push_back(obj.id());
}

// ---- objects ----------------------------------------------------------------------------

GameObject* Engine::find(std::string_view nameOrPath) const {
    if (GameObject* g = persistent_->find(nameOrPath)) return g;
    return scene_->find(nameOrPath);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    if (GameObject* g = persistent_->findWithTag(tag)) return g;
    return scene_->findWithTag(tag);
}

GameObject& Engine::createObject(std::string name) { return scene_->createObject(std::move(name)); }

GameObject* Engine::instantiate(std::string_view prefab, Transform* parent) {
    // The new object joins its parent's scene, so a prefab placed under a persistent parent
    // survives scene loads with it.
    Scene& target = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *scene_;
    try {
        return &SceneBuilder::instantiate(*this, *content_, prefab, target, parent);
    } catch (const ContentError& e) {
        logError("content error: {}", e.what());
        return nullptr;
    }
}

// Works on the root, so passing a child moves its whole tree, siblings included. A tree that is
// already persistent is left as it is.
void Engine::dontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj.transform().root()->gameObject();
    if (root->scene() == persistent_.get() || !root->scene()) return;
    Scene* from = root->scene();
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
    for (GameObject* g : subtree) {
        // Ownership passes from the old scene to the persistent one object by object; the raw
        // pointers in subtree stay valid because the objects themselves do not move.
        auto owned = from->release(*g);
        if (!owned) continue;
        owned->scene_ = persistent_.get();
        persistent_->objects_.push_back(std::move(owned));
    }
    persistent_->roots_.push_back(root);
}

// ---- scenes -----------------------------------------------------------------------------

bool Engine::loadScene(std::string_view name) {
    int idx = content_->buildIndexOf(name);
    if (idx < 0) {
        logError("scene \"{}\" is not in the build", name);
        return false;
    }
    return loadScene(idx);
}

bool Engine::loadScene(int buildIndex) {
    const auto& scenes = content_->buildScenes();
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= scenes.size()) {
        logError("no scene with build index {}", buildIndex);
        return false;
    }
    // Only records the request. Building and switching wait for the end of the frame, so the hook
    // that asked can go on using the current scene.
    pending_ = std::make_unique<PendingLoad>();
    pending_->name = scenes[static_cast<std::size_t>(buildIndex)];
    pending_->buildIndex = buildIndex;
    return true;
}

// An unknown name returns an operation already marked as failed and leaves a load in progress
// untouched.
std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::string(name);
    int idx = content_->buildIndexOf(name);
    if (idx < 0) {
        logError("scene \"{}\" is not in the build", name);
        op->failed = true;
        return op;
    }
    pending_ = std::make_unique<PendingLoad>();
    pending_->name = std::string(name);
    pending_->buildIndex = idx;
    pending_->op = op;
    return op;
}

void Engine::stepAsyncLoad() {
    if (!pending_ || !pending_->op || pending_->built) return;
    PendingLoad& p = *pending_;
    const Clock::time_point start = Clock::now();
    try {
        // The first call only sets up the scene and its builder before stepping; later calls carry
        // on with the same pair.
        if (!p.builder) {
            const Json& doc = content_->sceneJson(p.name);
            p.scene = std::make_unique<Scene>(*this, p.name, p.buildIndex);
            p.builder = std::make_unique<SceneBuilder>(*this, *content_, content_->sceneFile(p.name), doc, *p.scene);
        }
        if (p.builder->step(kAsyncRootsPerFrame)) {
            p.builder->finish();
            p.built = true;
        }
        p.buildSeconds += secondsSince(start);
        // Progress is scaled to stop at 0.9: a half-built scene reports 0.45. switchScene sets the
        // last tenth after the install.
        p.op->progress = std::min(0.9f, 0.9f * p.builder->fraction());
    } catch (const ContentError& e) {
        logError("content error: {}", e.what());
        logError("scene \"{}\" failed to load; staying in \"{}\"", p.name, scene_->name());
        p.op->failed = true;
        p.op->isDone = true;
        // Must come last, because p refers to the object destroyed here.
        pending_.reset();
    }
}

void Engine::switchScene() {
    if (!pending_) return;
    PendingLoad& p = *pending_;
    if (p.op) {
        // A background load stays pending until it is both built and allowed; if both hold, it
        // switches in the very frame that finished it.
        if (!p.built || !p.op->allowSceneActivation) return;
    } else {
        const Clock::time_point start = Clock::now();
        try {
            const Json& doc = content_->sceneJson(p.name);
            p.scene = std::make_unique<Scene>(*this, p.name, p.buildIndex);
            SceneBuilder b(*this, *content_, content_->sceneFile(p.name), doc, *p.scene);
            // The largest size_t lifts the limit on roots, so the whole scene is built in one
            // step.
            b.step(static_cast<std::size_t>(-1));
            b.finish();
            p.buildSeconds = secondsSince(start);
        } catch (const ContentError& e) {
            logError("content error: {}", e.what());
            logError("scene \"{}\" failed to load; staying in \"{}\"", p.name, scene_->name());
            pending_.reset();
            return;
        }
    }
    // Everything still needed is taken out before pending_ is cleared. Clearing it before the
    // install matters too: a component of the new scene may request another load during
    // activation, and a later reset would discard it.
    auto op = p.op;
    auto next = std::move(p.scene);
    SceneLoadTiming timing{p.name, p.requested, p.buildSeconds, 0.0, {}};
    pending_.reset();
    const Clock::time_point start = Clock::now();
    installScene(std::move(next));
    timing.installed = Clock::now();
    timing.installSeconds = std::chrono::duration<double>(timing.installed - start).count();
    lastLoad_ = std::move(timing);
    // Reported only after the install, so whoever sees isDone finds the new scene active.
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
}

// Modules hear about the old scene while its objects still exist, and about the new one before it
// is activated, so they can prepare for it.
void Engine::installScene(std::unique_ptr<Scene> next) {
    for (auto& m : modules_) m->sceneUnloading(*scene_);
    scene_->teardown();
    // Drops the queued starts that died with the old scene; those of surviving persistent objects
    // stay in the queue.
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](ObjectId id) { return Object::resolve(id) == nullptr; }),
                      startQueue_.end());
    scene_ = std::move(next);
    logInfo("scene \"{}\" loaded", scene_->name());
    for (auto& m : modules_) m->sceneLoading(*scene_);
    scene_->activate();
}

bool Engine::loadSceneFromJson(const std::string& text, std::string name, int buildIndex) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        logError("content error: {}: not valid JSON: {}", name, e.what());
        return false;
    }
    // Built apart from the active scene, so an error just discards it and nothing running is
    // touched.
    auto next = std::make_unique<Scene>(*this, name, buildIndex);
    try {
        SceneBuilder b(*this, *content_, name, doc, *next);
        b.step(static_cast<std::size_t>(-1));
        b.finish();
    } catch (const ContentError& e) {
        logError("content error: {}", e.what());
        return false;
    }
    installScene(std::move(next));
    return true;
}

// Installs at once instead of at the end of the frame, so references into the previous scene are
// dead when this returns.
Scene& Engine::resetScene(std::string name) {
    installScene(std::make_unique<Scene>(*this, std::move(name), -1));
    return *scene_;
}

} // namespace eng
