// Builds objects from JSON. Prefab instances are built from the prefab file first, then
// the instance's own keys and overrides are applied on top; references are collected with
// the document they were written in and resolved once everything exists.
#include "engine/io/SceneBuilder.hpp"

#include "engine/io/Content.hpp"
#include "engine/scene/Scene.hpp"

namespace eng {

namespace {
// Limits prefab files entered one inside another, separately from kMaxObjectDepth: children keep
// their parent's depth and only entering a prefab's root adds one, so depths 0 to 15 pass. A
// prefab whose child is an instance of itself uses two object levels per round and is stopped here
// near level 32, well before the object limit of 128.
constexpr int kMaxPrefabDepth = 16;
}

// The context handed to field readers. Each building method makes its own because the base for
// references differs per document, while the place for messages is read live from the builder's
// cur* fields.
struct SceneBuilder::Ctx final : LoadContext {
    SceneBuilder& b;
    Transform* base;
    explicit Ctx(SceneBuilder& sb, Transform* docBase) : b(sb), base(docBase) {}
    // The place is stored as text now, because by the time finish() resolves the reference the
    // cur* fields describe something else. Owner and field are kept so that a later override of
    // the same field can drop this entry.
    void deferRef(std::string path, std::function<void(GameObject&)> assign) override {
        b.refs_.push_back({std::move(path), base, std::move(assign), where(), b.curOwner_, b.curField_});
    }
    std::string where() const { return b.where(); }
    [[noreturn]] void fail(const std::string& message) const override { throw ContentError(where() + ": " + message); }
};

// Builds the prefix of the error messages, leaving out what is not set. File "a.json", object
// "Car/Wheel", component "BoxCollider" and field "size" give "a.json: Car/Wheel:
// BoxCollider.size".
std::string SceneBuilder::where() const {
    std::string w = curFile_ + ": " + (curObject_.empty() ? "(scene)" : curObject_);
    if (!curComponent_.empty()) w += ": " + curComponent_;
    if (!curField_.empty()) w += "." + curField_;
    return w;
}

// A ContentError passes through unchanged because it already carries its place; adding where()
// again would double the prefix. The cur* fields are not restored during unwinding, so in the
// second handler they still name the spot that failed. decltype(auto) lets a GameObject& come back
// as a reference.
template <class F> decltype(auto) SceneBuilder::guarded(F&& fn) {
    try {
        return fn();
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError(where() + ": " + e.what());
    }
}

// Only a reference to the document is kept, so `doc` must outlive the builder. The checks here are
// what let step() and fraction() index doc_["objects"] without testing: on a const JSON object,
// operator[] with a missing key is undefined behaviour.
SceneBuilder::SceneBuilder(Engine& engine, Content& content, std::string file, const Json& doc, Scene& target)
    : engine_(engine), content_(content), file_(std::move(file)), doc_(doc), scene_(target) {
    curFile_ = file_;
    Ctx ctx(*this, nullptr);
    if (!doc_.is_object()) ctx.fail("a scene file must hold a JSON object");
    Content::checkNesting(doc_, file_);
    for (auto it = doc_.begin(); it != doc_.end(); ++it)
        if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
            ctx.fail("unknown key \"" + it.key() + "\" (a scene has \"name\" and \"objects\")");
    if (!doc_.contains("objects")) ctx.fail("a scene needs \"objects\", the array of its root objects");
    if (!doc_["objects"].is_array()) ctx.fail("\"objects\" must be an array");
    if (doc_.contains("name") && !doc_["name"].is_string()) ctx.fail("a scene's \"name\" must be a string");
}

SceneBuilder::~SceneBuilder() = default;

// Counts finished roots, not their descendants: 3 of 4 roots give 0.75. An empty scene reports 1
// instead of dividing zero by zero.
float SceneBuilder::fraction() const {
    const std::size_t total = doc_["objects"].size();
    return total == 0 ? 1.0f : static_cast<float>(next_) / static_cast<float>(total);
}

// next_ moves on only after a root is built, so successive calls continue where the last one
// ended. Five roots with maxRoots 2 return false, false, true.
bool SceneBuilder::step(std::size_t maxRoots) {
    const Json& objs = doc_["objects"];
    return guarded([&] {
        for (std::size_t n = 0; n < maxRoots && next_ < objs.size(); ++n, ++next_)
            buildObject(objs[next_], nullptr, nullptr, file_, 0, false);
        return next_ >= objs.size();
    });
}

// Creates one object and its subtree. A plain object is created and then given its keys; an
// instance first recurses into the prefab's root, then applies its own keys to the result.
// `docBase` is where relative references start (null for the scene's roots), `depth` counts prefab
// nesting, and `isDocRoot` marks the root of a prefab file, which becomes the base for everything
// written in that file.
GameObject& SceneBuilder::buildObject(const Json& j, Transform* parent, Transform* docBase, const std::string& file,
                                      int depth, bool isDocRoot, const std::string* instanceName) {
    curFile_ = file;
    curComponent_.clear();
    curField_.clear();
    Ctx ctx(*this, docBase);
    // Until the object exists, messages name where it is going to be.
    const std::string parentPath = parent ? parent->gameObject().path() + "/" : "";
    curObject_ = parentPath + (instanceName ? *instanceName : "(unnamed object)");
    if (!j.is_object()) ctx.fail("an object must be a JSON object, found " + detail::preview(j));
    std::string name = "GameObject";
    if (j.contains("name")) {
        if (!j["name"].is_string()) ctx.fail("\"name\" must be a string");
        name = j["name"].get<std::string>();
        if (name.find('/') != std::string::npos) ctx.fail("object names cannot hold '/': \"" + name + "\"");
    }
    // The name from the instance wins over the one in the prefab file.
    if (instanceName) name = *instanceName;
    if (!j.contains("name") && !instanceName && j.contains("prefab") && j["prefab"].is_string())
        curObject_ = parentPath + "(instance of " + j["prefab"].get<std::string>() + ")";
    else curObject_ = parentPath + name;
    // Counts the active calls of this method, so a prefab instance takes two levels: one for the
    // instance and one for the prefab's root. The test comes before the increment, and Leave
    // undoes the increment on return and on a throw alike.
    if (objectDepth_ >= kMaxObjectDepth)
        ctx.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    ++objectDepth_;
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{objectDepth_};

    GameObject* g = nullptr;
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) ctx.fail("\"prefab\" must be a prefab name");
        std::string pf = j["prefab"].get<std::string>();
        if (depth >= kMaxPrefabDepth) ctx.fail("prefab \"" + pf + "\" nests too deep (a prefab that contains itself?)");
        const Json* pj;
        // The error is wrapped so that it names the object asking for the prefab as well as the
        // trouble in the prefab file. The pointer is read throughout the recursion below, so it
        // has to stay valid while nested prefabs are loaded.
        try {
            pj = &content_.prefabJson(pf);
        } catch (const ContentError& e) {
            ctx.fail(std::string("prefab \"") + pf + "\": " + e.what());
        }
        std::string pfile = content_.prefabFile(pf);
        // True for null, {} and []. Other values that are not objects are refused by the recursive
        // call.
        if (pj->empty()) ctx.fail("prefab \"" + pf + "\" is empty");
        // The prefab's own references resolve against its own root; the root carries the
        // instance's name from the start, so that messages about the prefab's content name
        // this instance.
        g = &buildObject(*pj, parent, nullptr, pfile, depth + 1, true, j.contains("name") ? &name : nullptr);
        // Reached when a prefab's root is itself an instance of another prefab: references written
        // in this outer file then start from the same object.
        if (isDocRoot) docBase = &g->transform();
        // The recursion left these naming the prefab's file and its last object; what follows
        // comes from the instance's own file.
        curFile_ = file;
        curObject_ = g->path();
        applyKeys(*g, j, docBase, file, true, depth);
    } else {
        if (parent) {
            g = &scene_.createObject(name, parent);
        } else {
            g = &scene_.createObject(name);
        }
        // Set only where an object is really created. Parents are created before their children,
        // so the first one is the top of the tree, which instantiate() destroys on failure.
        if (!firstBuilt_) firstBuilt_ = g;
        curObject_ = g->path();
        if (isDocRoot) docBase = &g->transform();
        applyKeys(*g, j, docBase, file, false, depth);
    }
    return *g;
}

// Applies the keys of an object, an instance or an override body. The JSON library iterates keys
// in sorted order, not file order: "children" and "components" come before "overrides", which
// comes before "position", "rotation", "scale" and "tag". An override can therefore reach children
// the instance itself adds, and an instance's own "position" wins over one in its "." override.
void SceneBuilder::applyKeys(GameObject& g, const Json& j, Transform* docBase, const std::string& file, bool isInstance,
                             int depth) {
    curFile_ = file;
    curObject_ = g.path();
    curComponent_.clear();
    curField_.clear();
    Ctx ctx(*this, docBase);
    if (!j.is_object()) ctx.fail("expected an object of keys, found " + detail::preview(j));
    // Inside a prefab file, the root is the document base for its own subtree.
    Transform* base = docBase;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        curField_.clear();
        if (k == "name" || k == "prefab" || k == "comment") {
            continue;
        } else if (k == "tag") {
            if (!v.is_string()) ctx.fail("\"tag\" must be a string");
            g.setTag(v.get<std::string>());
        } else if (k == "layer") {
            long long layer = -1;
            // The unsigned case is compared before it is narrowed, so a huge value cannot wrap. 31
            // passes, 32 becomes -1, a negative number goes through the next branch and fails the
            // range test, and 3.0 matches no branch and stays -1.
            if (v.is_number_unsigned()) layer = v.get<unsigned long long>() <= 31 ? v.get<long long>() : -1;
            else if (v.is_number_integer()) layer = v.get<long long>();
            else if (v.is_string()) layer = content_.layerIndex(v.get<std::string>());
            if (layer < 0 || layer > 31) ctx.fail("unknown layer " + detail::preview(v));
            g.setLayer(static_cast<int>(layer));
        } else if (k == "active") {
            if (!v.is_boolean()) ctx.fail("\"active\" must be true or false");
            g.setActive(v.get<bool>());
        } else if (k == "position") {
            glm::vec3 p;
            detail::readFloats<3>(v, &p[0], ctx);
            g.transform().setLocalPosition(p);
        } else if (k == "rotation") {
            glm::quat q;
            detail::readQuat(v, q, ctx);
            g.transform().setLocalRotation(q);
        } else if (k == "scale") {
            glm::vec3 s;
            // A single number scales evenly: 2 becomes (2, 2, 2).
            if (v.is_number()) s = glm::vec3(detail::readNumber(v, ctx));
            else detail::readFloats<3>(v, &s[0], ctx);
            g.transform().setLocalScale(s);
        } else if (k == "components") {
            if (!v.is_array()) ctx.fail("\"components\" must be an array");
            for (const Json& c : v) applyComponent(g, c, base, file, isInstance);
        } else if (k == "children") {
            if (!v.is_array()) ctx.fail("\"children\" must be an array");
            Transform* childBase = base;
            // Children belong to the same file, so base and depth are passed on unchanged.
            for (const Json& c : v) buildObject(c, &g.transform(), childBase, file, depth, false);
        } else if (k == "overrides") {
            // isInstance is also true for an override body, so the "prefab" test is needed to
            // refuse "overrides" inside one that is not an instance.
            if (!isInstance || !j.contains("prefab")) ctx.fail("\"overrides\" belongs to a prefab instance");
            if (!v.is_object()) ctx.fail("\"overrides\" must map child paths to object keys");
            for (auto o = v.begin(); o != v.end(); ++o) {
                Transform* t = o.key() == "." ? &g.transform() : g.transform().find(o.key());
                if (!t) ctx.fail("override of \"" + o.key() + "\": no such child in the prefab");
                if (!o.value().is_object())
                    ctx.fail("override of \"" + o.key() + "\": expected an object of keys, found " +
                             detail::preview(o.value()));
                // The body keeps this document's base and file, not the prefab's, so its
                // references resolve where they were written. Passing true makes its components
                // merge into the existing ones.
                applyKeys(t->gameObject(), o.value(), docBase, file, true, depth);
                curObject_ = g.path();
            }
        } else {
            ctx.fail("unknown key \"" + k + "\"");
        }
        // Nested builds have moved the place for messages; put it back before the next key.
        curFile_ = file;
        curObject_ = g.path();
        curComponent_.clear();
    }
}

// Finds or creates the component, then reads its fields one by one. With `merge` false, two
// entries of one type give two components; with it true, an entry creates a component only when
// the object has none of that type. built_ keeps one entry per component either way, so later
// checks visit it once.
void SceneBuilder::applyComponent(GameObject& g, const Json& c, Transform* docBase, const std::string& file,
                                  bool merge) {
    curFile_ = file;
    curObject_ = g.path();
    curComponent_.clear();
    curField_.clear();
    Ctx ctx(*this, docBase);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        ctx.fail("a component must be an object with a \"type\"");
    std::string type = c["type"].get<std::string>();
    curComponent_ = type;
    const TypeInfo* info = TypeRegistry::global().find(type);
    if (!info) ctx.fail("unknown component type \"" + type + "\"");
    Component* comp = nullptr;
    if (type == "Transform") {
        ctx.fail("the transform is given by \"position\", \"rotation\" and \"scale\"");
    }
    // On a prefab instance (or an override of its children), naming a type the prefab
    // already has overrides that component's fields; elsewhere each entry adds one.
    if (merge) comp = g.getComponent(type);
    if (!comp) {
        auto made = TypeRegistry::global().create(*info);
        if (!made) ctx.fail("type \"" + type + "\" cannot be created from a scene file");
        comp = &g.addComponent(std::move(made));
    }
    // The component's fields were last written here: its required fields and its checks
    // are reported against this file.
    if (auto it = std::find_if(built_.begin(), built_.end(), [&](const Built& b) { return b.component == comp; });
        it != built_.end())
        it->file = file;
    else built_.push_back({comp, file});
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type") continue;
        curField_ = it.key();
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) ctx.fail("expected true or false");
            comp->setEnabled(it.value().get<bool>());
            continue;
        }
        const auto* f = info->fields.find(it.key());
        if (!f) ctx.fail("unknown field");
        // An instance that sets a field again replaces what its prefab wrote, references
        // included: the old ones point into storage the new value no longer uses.
        std::erase_if(refs_, [&](const DeferredRef& r) { return r.owner == comp && r.field == it.key(); });
        // deferRef, when called during read, stamps the reference with this owner and the current
        // field, the pair that the erase above matches.
        curOwner_ = comp;
        f->read(*comp, it.value(), ctx);
        curOwner_ = nullptr;
    }
    curField_.clear();
    curComponent_.clear();
}

// With a base, "Arm/Hand" and "./Arm/Hand" both start from it and "." is the base itself, while
// "/Arm" goes to the scene. Without a base, the path goes to the scene lookup as written. Null
// means nothing was found.
GameObject* SceneBuilder::resolve(const DeferredRef& r) const {
    std::string_view p = r.path;
    if (r.base && p.front() != '/') {
        if (p == ".") return &r.base->gameObject();
        if (p.rfind("./", 0) == 0) p.remove_prefix(2);
        Transform* t = r.base->find(p);
        return t ? &t->gameObject() : nullptr;
    }
    return scene_.find(p, true);
}

void SceneBuilder::finish(SceneRefs sceneRefs) {
    // A reference may be added while resolving (none today); iterate by index.
    for (std::size_t i = 0; i < refs_.size(); ++i) {
        // A copy, because an entry added by assign could reallocate refs_ and leave a reference
        // dangling.
        DeferredRef r = refs_[i];
        GameObject* g = resolve(r);
        // Only paths from the scene's roots may go unresolved, and their assign is then not run; a
        // relative path that names nothing is still an error.
        if (!g && sceneRefs == SceneRefs::Unchecked && r.path.front() == '/') continue;
        if (!g) throw ContentError(r.where + ": reference \"" + r.path + "\" names no object");
        try {
            r.assign(*g);
        } catch (const std::exception& e) {
            throw ContentError(r.where + ": " + e.what());
        }
    }
    refs_.clear();
    // Must follow the loop, since fields that hold references are filled only by assign.
    checkRequired();
}

// Throws at the first field whose `missing` function returns a reason; an empty string means the
// field is filled.
void SceneBuilder::checkRequired() {
    for (const Built& b : built_) {
        const TypeInfo* t = b.component->type();
        if (!t) continue;
        for (const auto& f : t->fields.fields) {
            if (!f.missing) continue;
            std::string why = f.missing(*b.component);
            if (!why.empty())
                throw ContentError(b.file + ": " + b.component->gameObject().path() + ": " + t->name + "." + f.name +
                                   ": " + why);
        }
    }
}

// Collects problems instead of stopping at the first. A check that throws becomes a problem
// without a field, so its text starts "Type: " instead of "Type.field: ", and the remaining
// components are still checked.
std::vector<SceneBuilder::Problem> SceneBuilder::check() const {
    std::vector<Problem> out;
    for (const Built& b : built_) {
        const TypeInfo* t = b.component->type();
        if (!t || !t->check) continue;
        CheckReport report;
        try {
            t->check(*b.component, report);
        } catch (const std::exception& e) {
            report.problem("", std::string("the check failed: ") + e.what());
        }
        for (const auto& p : report.problems())
            out.push_back({b.file, b.component->gameObject().path(),
                           t->name + (p.field.empty() ? "" : "." + p.field) + ": " + p.message});
    }
    return out;
}

GameObject& SceneBuilder::instantiate(Engine& engine, Content& content, std::string_view prefab, Scene& scene,
                                      Transform* parent, SceneRefs sceneRefs) {
    // Wraps the name as a one-key instance so that it takes the same path as an instance in a
    // scene file. The builder's constructor insists on an "objects" array, hence the empty
    // document; step() is not used here.
    Json doc = Json::object({{"prefab", std::string(prefab)}});
    static const Json empty = Json::object({{"objects", Json::array()}});
    SceneBuilder b(engine, content, "(instantiate)", empty, scene);
    // Declared outside the try, so it is still in force while the handler destroys a partial
    // build.
    Scene::BuildGuard guard(scene);
    try {
        GameObject& g =
            b.guarded([&]() -> GameObject& { return b.buildObject(doc, parent, nullptr, "(instantiate)", 0, false); });
        b.guarded([&] { b.finish(sceneRefs); });
        return g;
    } catch (...) {
        // Whatever was built of it goes: a bad prefab leaves nothing behind in the scene.
        if (b.firstBuilt_) scene.destroyNow(*b.firstBuilt_);
        throw;
    }
}

} // namespace eng
