// Fuzzes the scene and prefab loader: the input is the text of a content file, loaded as a
// scene and as a prefab instance against the game's real content folder (its prefabs and
// layers), with every component type of the game registered and the content checks run.
// Any outcome but a clean build or a ContentError is a fault.
#include "engine/io/Content.hpp"
#include "engine/io/SceneBuilder.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "game/Register.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct World {
    std::shared_ptr<eng::Content> content;
    std::unique_ptr<eng::Engine> engine;
};

World& world() {
    static World w = [] {
        World out;
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        const char* dir = std::getenv("PARKADE_CONTENT");
        std::string err;
        out.content = eng::Content::open(dir && *dir ? dir : PARKADE_CONTENT_DIR, &err);
        if (!out.content) {
            std::fprintf(stderr, "fuzz_scene_loader: %s\n", err.c_str());
            std::abort();
        }
        out.engine = std::make_unique<eng::Engine>(out.content);
        return out;
    }();
    return w;
}

void build(World& w, const eng::Json& doc) {
    try {
        eng::Scene scene(*w.engine, "Fuzz", -1);
        eng::SceneBuilder b(*w.engine, *w.content, "fuzz.json", doc, scene);
        b.step(static_cast<std::size_t>(-1));
        b.finish();
        (void)b.check();
    } catch (const eng::ContentError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world(); // the log only keeps lines in memory: no file is written
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    eng::Json doc;
    try {
        doc = eng::Content::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const eng::ContentError&) {
        return 0;
    }
    build(w, doc);
    if (doc.is_object()) {
        // The same text as a prefab, instantiated in a scene.
        try {
            w.content->addPrefab("FuzzPrefab", doc);
        } catch (const eng::ContentError&) {
            return 0;
        }
        build(w, eng::Json{{"objects", eng::Json::array({eng::Json{{"name", "Instance"}, {"prefab", "FuzzPrefab"}}})}});
    }
    return 0;
}
