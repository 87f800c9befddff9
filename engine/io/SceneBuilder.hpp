#pragma once

#include "engine/reflect/TypeRegistry.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Content;
class Engine;
class Scene;

/// Builds objects from scene and prefab JSON. A scene is built root by root (so a
/// background load can spread it over frames), then every reference is resolved.
/// Any content error throws ContentError naming file, object path, component and field;
/// nothing built so far is activated.
///
/// Object keys: "name", "tag", "layer" (name or number), "active", "position",
/// "rotation" (euler degrees or [x,y,z,w]), "scale", "components" ([{"type": T, field: value}]),
/// "children", and for a prefab instance "prefab" plus "overrides" ({"Child/Path": {keys}}).
/// A reference is an object path: inside a prefab file relative to the prefab's root ("."
/// is the root), inside a scene file from the scene's roots; a leading "/" always means
/// the scene's roots.
class SceneBuilder {
public:
    SceneBuilder(Engine& engine, Content& content, std::string file, const Json& doc, Scene& target);
    ~SceneBuilder();

    /// Builds up to `maxRoots` more root objects; true when every root is built.
    bool step(std::size_t maxRoots);
    float fraction() const;
    /// Whether a reference to the scene's roots ("/UIInputHandler") must resolve. A prefab
    /// checked on its own has no scene around it: the scenes that place it check those.
    enum class SceneRefs { Required, Unchecked };

    /// Resolves the references of everything built.
    void finish(SceneRefs sceneRefs = SceneRefs::Required);

    /// Builds one prefab instance under `parent` (or as a root) in a scene, references resolved.
    static GameObject& instantiate(Engine& engine, Content& content, std::string_view prefab, Scene& scene,
                                   Transform* parent, SceneRefs sceneRefs = SceneRefs::Required);

private:
    struct Ctx;
    struct DeferredRef {
        std::string path;
        Transform* base; // nullptr: scene roots
        std::function<void(GameObject&)> assign;
        std::string where;
        const Component* owner; // the component and field it writes into
        std::string field;
    };
    GameObject& buildObject(const Json& j, Transform* parent, Transform* docBase, const std::string& file, int depth,
                            bool isDocRoot);
    void applyKeys(GameObject& g, const Json& j, Transform* docBase, const std::string& file, bool isInstance,
                   int depth);
    void applyComponent(GameObject& g, const Json& c, Transform* docBase, const std::string& file, bool merge);
    GameObject* resolve(const DeferredRef& r) const;

    Engine& engine_;
    Content& content_;
    std::string file_;
    const Json& doc_;
    Scene& scene_;
    std::size_t next_ = 0;
    std::vector<DeferredRef> refs_;
    // Where we are, for messages.
    std::string curFile_, curObject_, curComponent_, curField_;
    const Component* curOwner_ = nullptr;
};

} // namespace eng
