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

    /// Resolves the references of everything built, then refuses a required field left
    /// unfilled.
    void finish(SceneRefs sceneRefs = SceneRefs::Required);
    /// A problem a component type's check found: `file: object: what`, where `what` is
    /// "Component.field: message".
    struct Problem {
        std::string file, object, what;
        std::string text() const { return file + ": " + object + ": " + what; }
    };
    /// After finish: runs the content check of every component built that has one (see
    /// TypeBuilder::check), naming each problem by the file that wrote the component.
    std::vector<Problem> check() const;

    /// The deepest chain of objects (children, prefab instances inside prefabs) a load builds.
    static constexpr int kMaxObjectDepth = 128;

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
    struct Built {
        Component* component;
        std::string file; ///< the file that last wrote its fields
    };
    GameObject& buildObject(const Json& j, Transform* parent, Transform* docBase, const std::string& file, int depth,
                            bool isDocRoot, const std::string* instanceName = nullptr);
    void applyKeys(GameObject& g, const Json& j, Transform* docBase, const std::string& file, bool isInstance,
                   int depth);
    void applyComponent(GameObject& g, const Json& c, Transform* docBase, const std::string& file, bool merge);
    GameObject* resolve(const DeferredRef& r) const;
    void checkRequired();
    /// Runs `fn`, turning any other failure (a JSON library error, say) into a ContentError
    /// at the place being read.
    template <class F> decltype(auto) guarded(F&& fn);
    std::string where() const;

    Engine& engine_;
    Content& content_;
    std::string file_;
    const Json& doc_;
    Scene& scene_;
    std::size_t next_ = 0;
    std::vector<DeferredRef> refs_;
    std::vector<Built> built_;
    int objectDepth_ = 0;
    GameObject* firstBuilt_ = nullptr; ///< the first object made: the root of an instantiated prefab
    // Where we are, for messages.
    std::string curFile_, curObject_, curComponent_, curField_;
    const Component* curOwner_ = nullptr;
};

} // namespace eng
