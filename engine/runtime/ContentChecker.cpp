// Builds each file into a scene of its own that is never activated: no hook runs, so a
// check sees the content exactly as written, and a broken file cannot stop the others.
#include "engine/runtime/ContentChecker.hpp"

#include "engine/io/Content.hpp"
#include "engine/io/SceneBuilder.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/Scene.hpp"

#include <set>
#include <utility>

namespace eng {

namespace {

/// What each check found, so that a prefab checked on its own does not repeat what its use
/// in a scene already said about the same file.
struct Findings {
    std::vector<std::string>& problems;
    std::set<std::pair<std::string, std::string>> said; // (file, "Component.field: message")
};

// One file: its load error, or else every problem its components' checks report.
void checkOne(Engine& engine, Content& content, const std::string& file, const Json& doc, const std::string& name,
              Findings& found, SceneBuilder::SceneRefs sceneRefs = SceneBuilder::SceneRefs::Required) {
    try {
        Scene scene(engine, name, content.buildIndexOf(name));
        SceneBuilder b(engine, content, file, doc, scene);
        b.step(static_cast<std::size_t>(-1));
        b.finish(sceneRefs);
        for (const SceneBuilder::Problem& p : b.check())
            if (found.said.emplace(p.file, p.what).second) found.problems.push_back(p.text());
    } catch (const ContentError& e) {
        found.problems.emplace_back(e.what());
    }
}

} // namespace

ContentChecker::Result ContentChecker::check(const std::shared_ptr<Content>& content) {
    Result r;
    Findings found{r.problems, {}};
    Engine engine(content);
    for (const std::string& name : content->buildScenes()) {
        ++r.scenes;
        const std::string file = content->sceneFile(name);
        const Json* doc = nullptr;
        try {
            doc = &content->sceneJson(name);
        } catch (const ContentError& e) {
            r.problems.emplace_back(e.what());
            continue;
        }
        checkOne(engine, *content, file, *doc, name, found);
    }
    for (const std::string& prefab : content->prefabNames()) {
        ++r.prefabs;
        // A prefab on its own is a scene of one instance of it.
        const Json doc = {{"objects", Json::array({Json{{"name", prefab}, {"prefab", prefab}}})}};
        // Its references to a scene's roots are checked by the scenes that place it.
        checkOne(engine, *content, "(prefab " + prefab + ")", doc, "(prefab check)", found,
                 SceneBuilder::SceneRefs::Unchecked);
    }
    return r;
}

ContentChecker::Result ContentChecker::checkFolder(const std::string& dir) {
    std::string err;
    auto content = Content::open(dir, &err);
    if (!content) {
        Result r;
        r.problems.push_back(err);
        return r;
    }
    return check(content);
}

} // namespace eng
