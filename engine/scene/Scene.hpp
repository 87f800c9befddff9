#pragma once

#include "engine/scene/GameObject.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// A loaded scene: owns its objects; the roots keep file order.
class Scene {
public:
    Scene(SceneHost& host, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return host_->engine(); }
    SceneHost& host() const { return *host_; }
    /// True once the scene's objects have been activated (hooks run).
    bool live() const { return live_; }

    /// Creates a root object. In a live scene it is active at once (hooks run).
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    /// First object whose name or path ("A/B/C" from a root) matches; inactive ones too
    /// when includeInactive.
    GameObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
    std::vector<GameObject*> findAll(std::string_view name, bool includeInactive = true) const;
    GameObject* findWithTag(std::string_view tag) const; ///< active objects only
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// Every object in hierarchy (file) order.
    std::vector<GameObject*> allObjects() const;

    /// While a guard lives, new objects of a live scene wait inactive (a prefab being
    /// built); the last guard to go activates them, roots first.
    struct BuildGuard {
        explicit BuildGuard(Scene& s);
        ~BuildGuard();
        Scene& scene;
    };

    /// Frees an object and its children at once (disabled and destroyed hooks first).
    void destroyNow(GameObject& obj);

    /// Runs created/enabled for every active object in file order (scene activation).
    void activate();
    /// Tears the scene down: disabled and destroyed hooks, then frees every object.
    void teardown();

private:
    friend class GameObject;
    friend class Engine;

    std::unique_ptr<GameObject> release(GameObject& obj);

    SceneHost* host_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    int building_ = 0;
    std::vector<ObjectId> built_; // roots of objects made while building
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

} // namespace eng
