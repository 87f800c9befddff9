/*
 * Turns scene and prefab JSON into live objects through eng::Engine and checks the result field by
 * field. A component type with fields of many kinds serves the tests that need components;
 * references written as paths must end up pointing at the right objects, also across prefab
 * instances. Bad content must leave the current scene in place and log a line that says where the
 * fault lies. The last test loads a scene over several frames and holds back its activation. Types
 * have to be registered before content that names them is loaded.
 */
#include "engine/io/SceneBuilder.hpp"
#include "engine/scene/Scene.hpp"
#include "support/Recorder.hpp"

#include <gtest/gtest.h>

namespace {

enum class Mode { Off = 0, On = 1, Auto = 2 };

// A plain struct, not a component: it is not added to the registry and is read through its field
// list as an element of Everything::settings.
struct Settings {
    int count = 0;
    std::string title;
    static void reflect(eng::FieldList<Settings>& f) {
        f.field("count", &Settings::count).field("title", &Settings::title);
    }
};

// Covers plain values, an enum, vectors, references to an object, a transform and a component, and
// lists of numbers, references and structs, so one object can exercise the reading of them all.
struct Everything : eng::Component {
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Mode mode = Mode::Off;
    glm::vec3 v{0};
    glm::quat q{1, 0, 0, 0};
    eng::Color color;
    eng::Ref<eng::GameObject> obj;
    eng::Ref<eng::Transform> xf;
    eng::Ref<test::Recorder> rec;
    std::vector<eng::Ref<eng::GameObject>> objs;
    std::vector<float> floats;
    std::vector<Settings> settings;
    static void reflect(eng::TypeBuilder<Everything>& t) {
        t.field("b", &Everything::b).field("i", &Everything::i).field("f", &Everything::f).field("s", &Everything::s);
        t.field("mode", &Everything::mode).field("v", &Everything::v).field("q", &Everything::q);
        t.field("color", &Everything::color).field("obj", &Everything::obj).field("xf", &Everything::xf);
        t.field("rec", &Everything::rec).field("objs", &Everything::objs).field("floats", &Everything::floats);
        t.field("settings", &Everything::settings);
    }
};

// Everything refers to test::Recorder, so the shared test types are registered first. The registry
// outlives a single test, hence the check before adding.
void registerTypes() {
    test::registerTestTypes();
    auto& r = eng::TypeRegistry::global();
    if (!r.find("Everything")) {
        eng::EnumTable<Mode>::set({{"Off", 0}, {"On", 1}, {"Auto", 2}});
        r.add<Everything>("Everything");
    }
}

TEST(SceneFile, EveryFieldKindReadsFromJson) {
    registerTypes();
    eng::Engine e;
    // Shorthands in this scene: "scale":2 sets all three axes, "q" with three numbers is read as
    // Euler angles in degrees, and the colour's hex pairs run red, green, blue, alpha, so hex 80
    // gives 128 / 255 for green and alpha.
    ASSERT_TRUE(e.loadSceneFromJson(R"({"objects":[
      {"name":"Target","tag":"Player","layer":3,"position":[1,2,3],"rotation":[0,90,0],"scale":2,
       "components":[{"type":"Recorder","label":"T"}],
       "children":[{"name":"Child","active":false}]},
      {"name":"Holder","components":[{"type":"Everything",
        "b":true,"i":-7,"f":2.5,"s":"tab\there","mode":"Auto","v":[1,2,3],"q":[0,0,90],"color":"#ff800080",
        "obj":"Target","xf":"Target/Child","rec":"Target","objs":["Target","Target/Child",null],
        "floats":[1,2.5],"settings":[{"count":2,"title":"x"}]}]}]})"));
    auto* h = e.find("Holder")->getComponent<Everything>();
    EXPECT_TRUE(h->b);
    EXPECT_EQ(h->i, -7);
    EXPECT_FLOAT_EQ(h->f, 2.5f);
    EXPECT_EQ(h->s, "tab\there");
    EXPECT_EQ(h->mode, Mode::Auto);
    EXPECT_EQ(h->v, glm::vec3(1, 2, 3));
    EXPECT_NEAR(eng::Transform::toEuler(h->q).z, 90.0f, 1e-3f);
    EXPECT_NEAR(h->color.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(h->color.a, 128 / 255.0f, 1e-6f);
    eng::GameObject* target = e.find("Target");
    EXPECT_EQ(h->obj.get(), target);
    // Child is inactive, so the lookup passes true to include inactive objects. The reference
    // itself resolves to it all the same.
    EXPECT_EQ(h->xf.get(), &e.scene().find("Target/Child", true)->transform());
    // The path names an object; the field's type decides which of its components the reference
    // takes.
    EXPECT_EQ(h->rec.get(), target->getComponent<test::Recorder>());
    ASSERT_EQ(h->objs.size(), 3u);
    // null keeps its place in the list as an empty reference, so the size above is 3, not 2.
    EXPECT_FALSE(h->objs[2]);
    EXPECT_EQ(h->floats, (std::vector<float>{1, 2.5f}));
    ASSERT_EQ(h->settings.size(), 1u);
    EXPECT_EQ(h->settings[0].title, "x");
    EXPECT_EQ(target->tag(), "Player");
    EXPECT_EQ(target->layer(), 3);
    EXPECT_EQ(target->transform().localScale(), glm::vec3(2));
}

// Spot1 and Spot2 come from the same prefab, and each must get references into its own copy:
// "Marker" is looked up from the instance's root, while the path the scene gives for `rec` reaches
// across to the other instance.
TEST(SceneFile, PrefabsInstantiateWithOverridesAndOwnReferences) {
    registerTypes();
    auto content = eng::Content::inMemory();
    content->addPrefab("Spot",
                       eng::Json::parse(R"({"name":"Spot","components":[{"type":"Everything","obj":"Marker","xf":"."}],
        "children":[{"name":"Marker","tag":"FrontZone","components":[{"type":"Recorder","label":"m"}]}]})"));
    eng::Engine e(content);
    ASSERT_TRUE(e.loadSceneFromJson(R"({"objects":[
      {"name":"Level","children":[
        {"prefab":"Spot","name":"Spot1","position":[5,0,0],"components":[{"type":"Everything","i":4,"rec":"Level/Spot2/Marker"}]},
        {"prefab":"Spot","name":"Spot2","overrides":{"Marker":{"tag":"BackZone","active":false}}}]}]})"));
    eng::GameObject* s1 = e.find("Level/Spot1");
    eng::GameObject* s2 = e.find("Level/Spot2");
    ASSERT_TRUE(s1 && s2);
    auto* ev1 = s1->getComponent<Everything>();
    EXPECT_EQ(ev1->i, 4);                                    // instance override
    EXPECT_EQ(ev1->obj.get(), e.find("Level/Spot1/Marker")); // prefab-relative reference
    EXPECT_EQ(ev1->xf.get(), &s1->transform());              // "." is the instance root
    // Spot2 comes after Spot1 in the file, so this reference can resolve only once the objects of
    // both exist.
    EXPECT_EQ(ev1->rec.get(), e.scene().find("Level/Spot2/Marker", true)->getComponent<test::Recorder>());
    EXPECT_EQ(s2->getComponent<Everything>()->obj.get(), e.scene().find("Level/Spot2/Marker", true));
    EXPECT_EQ(e.scene().find("Level/Spot2/Marker", true)->tag(), "BackZone");
    // The Everything entry in the instance has changed the prefab's component instead of adding a
    // second one.
    EXPECT_EQ(s1->getComponents<Everything>().size(), 1u);

    // At run time, with its hooks run at once.
    test::trace().clear();
    eng::GameObject* third = e.instantiate("Spot", &e.find("Level")->transform());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getComponent<Everything>()->obj.get(),
              third->transform().find("Marker") ? &third->transform().find("Marker")->gameObject() : nullptr);
    // The entries come from the Recorder on Marker, under its label "m". Both hooks must have run
    // by the time instantiate returns, with no frame in between.
    EXPECT_EQ(test::trace(), (std::vector<std::string>{"m.awake", "m.enable"}));
    EXPECT_EQ(e.instantiate("NoSuchPrefab"), nullptr);
}

// The third entry has no counterpart in the prefab's list of two, so the override has to replace
// the list, not just fill existing places. The leading slash makes "/Goal" start at the scene's
// roots, outside the instance.
TEST(SceneFile, AnInstanceCanOverrideAListOfReferencesWithALongerOne) {
    registerTypes();
    auto content = eng::Content::inMemory();
    content->addPrefab("Route",
                       eng::Json::parse(R"({"name":"Route","components":[{"type":"Everything","objs":["A","B"]}],
        "children":[{"name":"A"},{"name":"B"},{"name":"C"}]})"));
    eng::Engine e(content);
    ASSERT_TRUE(e.loadSceneFromJson(R"({"objects":[{"name":"Goal"},
      {"prefab":"Route","components":[{"type":"Everything","objs":["/Goal","/Goal","/Goal"]}]}]})"));
    auto* ev = e.find("Route")->getComponent<Everything>();
    ASSERT_EQ(ev->objs.size(), 3u);
    for (auto& r : ev->objs) EXPECT_EQ(r.get(), e.find("Goal"));
}

TEST(SceneFile, APrefabCheckedOnItsOwnLeavesReferencesToTheScenesRootsToTheScenesThatPlaceIt) {
    registerTypes();
    auto content = eng::Content::inMemory();
    content->addPrefab("Hud", eng::Json::parse(R"({"name":"Hud","components":[{"type":"Everything",
        "obj":"/Handler","xf":"Panel"}],"children":[{"name":"Panel"}]})"));
    content->addPrefab("Broken",
                       eng::Json::parse(R"({"name":"Broken","components":[{"type":"Everything","obj":"Nope"}]})"));
    eng::Engine e(content);
    using Refs = eng::SceneBuilder::SceneRefs;
    eng::Scene alone(e, "(prefab check)", -1);
    EXPECT_THROW(eng::SceneBuilder::instantiate(e, *content, "Hud", alone, nullptr), eng::ContentError);
    // Unchecked excuses just the paths to the scene's roots: "/Handler" may stay unresolved, while
    // a path inside the prefab, such as "Nope" below, still has to lead somewhere.
    EXPECT_NO_THROW(eng::SceneBuilder::instantiate(e, *content, "Hud", alone, nullptr, Refs::Unchecked));
    // A reference inside the prefab must still resolve.
    EXPECT_THROW(eng::SceneBuilder::instantiate(e, *content, "Broken", alone, nullptr, Refs::Unchecked),
                 eng::ContentError);
    // Placed in a scene, the reference to the scene's root resolves.
    ASSERT_TRUE(e.loadSceneFromJson(R"({"objects":[{"name":"Handler"},{"name":"HUD","prefab":"Hud"}]})"));
    EXPECT_EQ(e.find("HUD")->getComponent<Everything>()->obj.get(), e.find("Handler"));
}

struct BadCase {
    const char* name;
    const char* json;
    const char* message; // part of the logged line
};

TEST(SceneFile, BadContentFailsTheLoadWithOneClearMessageAndKeepsTheScene) {
    registerTypes();
    const BadCase cases[] = {
        {"not json", R"({"objects":[)", "not valid JSON"},
        {"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
         "A: Nope: unknown component type \"Nope\""},
        {"unknown field", R"({"objects":[{"name":"A","components":[{"type":"Everything","zz":1}]}]})",
         "A: Everything.zz: unknown field"},
        {"wrong type",
         R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Everything","i":"x"}]}]}]})",
         "A/B: Everything.i: expected an integer, found \"x\""},
        {"dangling ref", R"({"objects":[{"name":"A","components":[{"type":"Everything","obj":"Ghost"}]}]})",
         "A: Everything.obj: reference \"Ghost\" names no object"},
        {"wrong component", R"({"objects":[{"name":"A","components":[{"type":"Everything","rec":"A"}]}]})",
         "A: Everything.rec: \"A\" has no component of the field's type"},
        {"unknown enum", R"({"objects":[{"name":"A","components":[{"type":"Everything","mode":"Maybe"}]}]})",
         "unknown value \"Maybe\" (known: Off, On, Auto)"},
        {"unknown key", R"({"objects":[{"name":"A","colour":1}]})", "A: unknown key \"colour\""},
        {"bad vector", R"({"objects":[{"name":"A","position":[1,2]}]})", "A: expected an array of 3 numbers"},
        {"missing prefab", R"({"objects":[{"prefab":"Missing"}]})", "prefab \"Missing\""},
        {"bad struct field",
         R"({"objects":[{"name":"A","components":[{"type":"Everything","settings":[{"cnt":1}]}]}]})",
         "Everything.settings: unknown field \"cnt\""},
    };
    for (const BadCase& c : cases) {
        // A new engine for each case, so that a scene left by one cannot pass for another's.
        eng::Engine e;
        ASSERT_TRUE(e.loadSceneFromJson(R"({"objects":[{"name":"Current"}]})", "Current"));
        // The log outlives the engines, so remembering its length limits the search to lines this
        // case wrote; otherwise an earlier case's "scenes/Bad.json" would match.
        std::size_t before = eng::Log::lineCount();
        bool ok = e.loadSceneFromJson(c.json, "scenes/Bad.json");
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(eng::Log::contains(c.message, before))
            << c.name << ": " << (eng::Log::captured().empty() ? "" : eng::Log::captured().back());
        EXPECT_TRUE(eng::Log::contains("scenes/Bad.json", before)) << c.name;
        EXPECT_EQ(e.scene().name(), "Current") << c.name;
        EXPECT_NE(e.find("Current"), nullptr) << c.name;
    }
}

TEST(SceneFile, UnknownSceneNameOrIndexIsRefused) {
    auto content = eng::Content::inMemory();
    content->addScene("Only", eng::Json::parse(R"({"objects":[]})"));
    eng::Engine e(content);
    EXPECT_FALSE(e.loadScene("Elsewhere"));
    EXPECT_TRUE(eng::Log::contains("scene \"Elsewhere\" is not in the build"));
    EXPECT_FALSE(e.loadScene(7));
    // An asynchronous load still hands back an operation on refusal, with `failed` already set
    // before any frame has run.
    EXPECT_TRUE(e.loadSceneAsync("../etc/passwd")->failed);
}

TEST(SceneFile, BackgroundLoadReachesNinetyPercentThenWaitsForActivation) {
    auto content = eng::Content::inMemory();
    eng::Json big = eng::Json::parse(R"({"objects":[]})");
    // Twenty objects give the loader enough to spread over frames; if one frame could finish them,
    // progress would start at 0.9 and the check on its first value would fail.
    for (int i = 0; i < 20; ++i) big["objects"].push_back({{"name", "Obj" + std::to_string(i)}});
    content->addScene("Loading", eng::Json::parse(R"({"objects":[{"name":"Bar"}]})"));
    content->addScene("Big", big);
    eng::Engine e(content);
    e.loadScene("Loading");
    e.frame(1.0 / 60);
    auto op = e.loadSceneAsync("Big");
    // Has to be set before the next frame, since a load allowed to activate may switch scenes as
    // soon as it is ready.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 10; ++i) {
        e.frame(1.0 / 60);
        progress.push_back(op->progress);
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Below 0.9 after one frame shows that the work is spread out; 0.9 at the end means that the
    // scene is built and waiting for permission.
    EXPECT_LT(progress.front(), 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e.scene().name(), "Loading");
    // The remaining tenth is the switch itself, which one frame completes.
    op->allowSceneActivation = true;
    e.frame(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(e.scene().name(), "Big");
    EXPECT_NE(e.find("Obj19"), nullptr);
}

} // namespace
