/*
 * Owns a scene's objects in one flat list, while the root list and the transforms' child lists
 * form the hierarchy with raw pointers. A new object is linked first and activated afterwards: at
 * once in a live scene, when the outermost BuildGuard ends during a build, or in activate() if the
 * scene is not live yet. Lookups walk down from the roots, so they answer in hierarchy order.
 * destroyNow() and teardown() run the hooks while the objects still exist, then unlink and free
 * them.
 */
#include "engine/scene/Scene.hpp"

#include <algorithm>
#include <functional>

namespace eng {

Scene::Scene(SceneHost& host, std::string name, int buildIndex)
    : host_(&host), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Free children before parents so no transform points at a freed parent.
    roots_.clear();
    while (!objects_.empty()) objects_.pop_back();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *obj;
    obj->scene_ = this;
    obj->transform_.host_ = host_;
    for (auto& c : obj->components_) c->host_ = host_;
    objects_.push_back(std::move(obj));
    if (parent) {
        ref.transform_.parent_ = &parent->gameObject().transform();
        parent->children_.push_back(&ref.transform_);
        ref.transform_.markDirty();
    } else {
        roots_.push_back(&ref);
    }
    if (live_ && building_ > 0) {
        // Activated when the build ends, in creation (file) order.
        built_.push_back(ref.id());
    } else if (live_) {
        // A child takes its starting state from its parent; a root counts as having an active one.
        ref.refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
    }
    return ref;
}

Scene::BuildGuard::BuildGuard(Scene& s) : scene(s) { ++scene.building_; }

Scene::BuildGuard::~BuildGuard() {
    if (--scene.building_ > 0) return;
    // Moved out before any hook runs. The count is already zero here, so an object created by one
    // of these hooks is activated by createObject() itself.
    auto built = std::move(scene.built_);
    scene.built_.clear();
    for (ObjectId id : built) {
        // Ids are stored instead of pointers because a hook of an earlier object may destroy a
        // later one, which is then skipped.
        auto* g = static_cast<GameObject*>(Object::resolve(id));
        if (!g || g->destroyed()) continue;
        Transform* p = g->transform().parent();
        g->refreshActive(p ? p->gameObject().activeInHierarchy() : true);
    }
}

// Hands ownership of this one object to the caller. Its children stay in objects_ and its
// transform links are left as they were. Returns nullptr when the scene does not own it.
std::unique_ptr<GameObject> Scene::release(GameObject& obj) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == &obj) {
            auto out = std::move(*it);
            objects_.erase(it);
            roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
            out->scene_ = nullptr;
            return out;
        }
    }
    return nullptr;
}

GameObject* Scene::find(std::string_view path, bool includeInactive) const {
    auto ok = [&](GameObject* g) { return includeInactive || g->activeInHierarchy(); };
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* g : allObjects())
            if (g->name() == path && ok(g)) return g;
        return nullptr;
    }
    // A leading slash limits the search to roots: "/A" becomes "A" with no slash left and matches
    // only a root, while plain "A" matches at any depth. For "A/B/C" the root is A and "B/C" goes
    // to Transform::find().
    if (path.front() == '/') path.remove_prefix(1), slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) {
            if (ok(r)) return r;
            continue;
        }
        if (Transform* t = r->transform().find(path.substr(slash + 1)); t && ok(&t->gameObject()))
            return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::findAll(std::string_view name, bool includeInactive) const {
    std::vector<GameObject*> out;
    for (GameObject* g : allObjects())
        if (g->name() == name && (includeInactive || g->activeInHierarchy())) out.push_back(g);
    return out;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (GameObject* g : allObjects())
        if (g->tag() == tag && g->activeInHierarchy()) return g;
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* g : allObjects())
        if (g->tag() == tag && g->activeInHierarchy()) out.push_back(g);
    return out;
}

// Depth first, each parent before its children. The result is a snapshot of raw pointers, so
// destroying an object leaves its entry dangling.
std::vector<GameObject*> Scene::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        out.push_back(g);
        for (Transform* c : g->transform().children()) walk(&c->gameObject());
    };
    for (GameObject* r : roots_) walk(r);
    return out;
}

void Scene::activate() {
    // Set first, so that objects created by the hooks below are activated by createObject() and
    // not missed.
    live_ = true;
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) r->refreshActive(true);
}

void Scene::destroyNow(GameObject& obj) {
    // Disabled hooks first (children with their parent), then destroyed hooks, then free.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        subtree.push_back(g);
        g->destroyRequested_ = true;
        for (Transform* c : g->transform().children()) walk(&c->gameObject());
    };
    walk(&obj);
    if (obj.activeInHierarchy_) {
        obj.activeSelf_ = false;
        obj.refreshActive(false);
    }
    for (GameObject* g : subtree) {
        host_->stopSequences(*g);
        for (auto& c : g->components_) {
            // Only awoken components get onDestroy(). The flag is set before the call, so a nested
            // destroy cannot run it a second time.
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->onDestroy();
            }
        }
    }
    if (Transform* p = obj.transform().parent()) p->detachChild(&obj.transform());
    obj.transform_.parent_ = nullptr;
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
    // Free deepest first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        for (auto& c : g->components_) host_->unregisterHooks(*c);
        host_->unregisterHooks(g->transform_);
        auto pos = std::find_if(objects_.begin(), objects_.end(), [&](auto& u) { return u.get() == g; });
        if (pos != objects_.end()) objects_.erase(pos);
    }
}

void Scene::teardown() {
    // Deactivation finishes for all roots before the first onDestroy() below. The copy keeps the
    // loop valid if a hook adds a root.
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) {
        if (r->activeInHierarchy_) {
            r->activeSelf_ = false;
            r->refreshActive(false);
        }
    }
    for (GameObject* g : allObjects()) {
        g->destroyRequested_ = true;
        host_->stopSequences(*g);
        for (auto& c : g->components_) {
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->onDestroy();
            }
        }
    }
    // unregisterHooks() takes a reference to the component, so this has to happen before objects_
    // is cleared.
    for (auto& o : objects_)
        for (auto& c : o->components_) host_->unregisterHooks(*c);
    live_ = false;
    roots_.clear();
    // Unlink children so destruction order does not matter.
    for (auto& o : objects_) {
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
    objects_.clear();
}

} // namespace eng
