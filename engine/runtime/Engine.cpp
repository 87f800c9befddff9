#include "engine/runtime/Engine.hpp"

#include "engine/io/Content.hpp"
#include "engine/io/SceneBuilder.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Log.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace eng {

namespace {
Engine* g_current = nullptr;
constexpr std::size_t kAsyncRootsPerFrame = 4;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
} // namespace

struct Engine::PendingLoad {
    std::string name;
    int buildIndex = -1;
    Clock::time_point requested = Clock::now();
    double buildSeconds = 0.0;
    std::shared_ptr<AsyncOperation> op; // null: immediate
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuilder> builder;
    bool built = false;
};

Engine::Engine(std::shared_ptr<Content> content) : content_(std::move(content)) {
    if (!content_) content_ = Content::inMemory();
    previous_ = g_current;
    g_current = this;
    registerCoreTypes();
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    persistent_->live_ = true;
    scene_ = std::make_unique<Scene>(*this, "", -1);
    scene_->live_ = true;
}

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
    if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no engine");
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

TypeRegistry& Engine::types() { return TypeRegistry::global(); }

void Engine::registerCoreTypes() {
    auto& r = TypeRegistry::global();
    if (!r.find<Transform>()) r.add<Transform>("Transform");
}

// ---- hook lists -------------------------------------------------------------------------

void Engine::registerHooks(Component& c) {
    for (int k = 0; k < 4; ++k) {
        if (!(c.hooks_ & (1u << k)) || c.hookSlot_[k] >= 0) continue;
        c.hookSlot_[k] = static_cast<int>(hookLists_[k].size());
        hookLists_[k].push_back(&c);
    }
}

void Engine::unregisterHooks(Component& c) {
    for (int k = 0; k < 4; ++k) {
        int slot = c.hookSlot_[k];
        if (slot < 0) continue;
        auto& list = hookLists_[k];
        if (static_cast<std::size_t>(slot) < list.size() && list[static_cast<std::size_t>(slot)] == &c)
            list[static_cast<std::size_t>(slot)] = nullptr;
        c.hookSlot_[k] = -1;
        hookListsDirty_[k] = true;
    }
}

void Engine::scheduleStart(Component& c) { startQueue_.push_back(c.id()); }

void Engine::runHookList(int k) {
    auto& list = hookLists_[k];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        switch (k) {
        case 0: c->update(); break;
        case 1: c->fixedUpdate(); break;
        case 2: c->lateUpdate(); break;
        case 3: c->onGui(); break;
        }
    }
}

void Engine::runStarts() {
    // A start may enable more components; they start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        auto* c = static_cast<Component*>(Object::resolve(startQueue_[i]));
        if (!c || c->started_ || !c->enabledCalled_ || c->gameObject().destroyed()) continue;
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

// ---- frame ------------------------------------------------------------------------------

void Engine::frame(double realDt) {
    if (realDt < 0) realDt = 0;
    Time& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(realDt);
    t.unscaledTime += realDt;
    double scaled = realDt * static_cast<double>(std::max(0.0f, t.timeScale));
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;

    input_.beginFrame(t.unscaledDeltaTime);
    for (auto& m : modules_) m->processInput();

    runStarts();
    accumulator_ += std::min(scaled, static_cast<double>(t.maximumDeltaTime));
    runFixedSteps();

    runStarts();
    runHookList(0);
    scheduler_.runDue(t.time);
    sequences_.tick(t.time, t.frameCount);
    for (auto& m : modules_) m->update(t.deltaTime, t.unscaledDeltaTime);
    runHookList(2);
    for (auto& m : modules_) m->render();
    finishFrame();
    for (auto& m : modules_) m->endFrame();
}

void Engine::runFixedSteps() {
    Time& t = time_;
    const double step = t.fixedDeltaTime;
    float frameDelta = t.deltaTime;
    // A tiny epsilon keeps 3 steps of 0.02 in 0.06 s of accumulated time.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += step;
        runHookList(1);
        for (auto& m : modules_) m->fixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
    }
    if (accumulator_ < 0) accumulator_ = 0;
    t.fixedAlpha = static_cast<float>(accumulator_ / step);
}

void Engine::finishFrame() {
    // Timed destroys that came due.
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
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
    for (int k = 0; k < 4; ++k) {
        if (!hookListsDirty_[k]) continue;
        auto& list = hookLists_[k];
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->hookSlot_[k] = static_cast<int>(w);
            list[w++] = list[r];
        }
        list.resize(w);
        hookListsDirty_[k] = false;
    }
}

void Engine::processDestroys() {
    // Handlers may destroy more; loop until quiet.
    while (!destroyQueue_.empty()) {
        auto q = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (ObjectId id : q) {
            auto* g = static_cast<GameObject*>(Object::resolve(id));
            if (g && g->scene()) g->scene()->destroyNow(*g);
        }
    }
}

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
    Scene& target = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *scene_;
    try {
        return &SceneBuilder::instantiate(*this, *content_, prefab, target, parent);
    } catch (const ContentError& e) {
        logError("content error: {}", e.what());
        return nullptr;
    }
}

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
    pending_ = std::make_unique<PendingLoad>();
    pending_->name = scenes[static_cast<std::size_t>(buildIndex)];
    pending_->buildIndex = buildIndex;
    return true;
}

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
        p.op->progress = std::min(0.9f, 0.9f * p.builder->fraction());
    } catch (const ContentError& e) {
        logError("content error: {}", e.what());
        logError("scene \"{}\" failed to load; staying in \"{}\"", p.name, scene_->name());
        p.op->failed = true;
        p.op->isDone = true;
        pending_.reset();
    }
}

void Engine::switchScene() {
    if (!pending_) return;
    PendingLoad& p = *pending_;
    if (p.op) {
        if (!p.built || !p.op->allowSceneActivation) return;
    } else {
        const Clock::time_point start = Clock::now();
        try {
            const Json& doc = content_->sceneJson(p.name);
            p.scene = std::make_unique<Scene>(*this, p.name, p.buildIndex);
            SceneBuilder b(*this, *content_, content_->sceneFile(p.name), doc, *p.scene);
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
    auto op = p.op;
    auto next = std::move(p.scene);
    SceneLoadTiming timing{p.name, p.requested, p.buildSeconds, 0.0, {}};
    pending_.reset();
    const Clock::time_point start = Clock::now();
    installScene(std::move(next));
    timing.installed = Clock::now();
    timing.installSeconds = std::chrono::duration<double>(timing.installed - start).count();
    lastLoad_ = std::move(timing);
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
}

void Engine::installScene(std::unique_ptr<Scene> next) {
    for (auto& m : modules_) m->sceneUnloading(*scene_);
    scene_->teardown();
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

Scene& Engine::resetScene(std::string name) {
    installScene(std::make_unique<Scene>(*this, std::move(name), -1));
    return *scene_;
}

} // namespace eng
