// Malformed content of every kind comes back as one load error naming the file, the object,
// the component and the field; nothing else escapes the loader, however odd or deep the file.
#include "engine/io/Content.hpp"
#include "engine/io/SceneBuilder.hpp"
#include "engine/runtime/ContentChecker.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/Scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The numbers matter: the load error for an unknown value quotes them, as in "known: A = 1, B =
// 2".
enum class Kind { A = 1, B = 2 };

// Its fields cover the rules the loader enforces: number ranges, enum values, and references,
// lists and strings that may not be empty. `optional` is a reference without eng::required, as the
// counterpart to `target`.
struct Holder : eng::Component {
    int i = 0;
    float f = 0;
    Kind kind = Kind::A;
    eng::Ref<eng::GameObject> optional;
    eng::Ref<eng::GameObject> target;
    std::vector<eng::Ref<eng::GameObject>> list;
    std::string label = "x";
    static void reflect(eng::TypeBuilder<Holder>& t) {
        t.field("i", &Holder::i).field("f", &Holder::f).field("kind", &Holder::kind);
        t.field("optional", &Holder::optional).field("target", &Holder::target, eng::required);
        t.field("list", &Holder::list, eng::required).field("label", &Holder::label, eng::required);
    }
};

/// A type with a check of its own: `i` must not be negative.
struct Checked : eng::Component {
    int i = 0;
    // Names just the field; the report puts the object and type in front, giving "C: Checked.i:
    // must not be negative".
    void Check(eng::CheckReport& r) const {
        if (i < 0) r.problem("i", "must not be negative");
    }
    static void reflect(eng::TypeBuilder<Checked>& t) { t.field("i", &Checked::i).check(&Checked::Check); }
};

// The registry is shared by the whole process while SetUp runs before each test, so finding
// "Holder" stands for both types and the enum table having been added already.
void registerTypes() {
    auto& r = eng::TypeRegistry::global();
    if (!r.find("Holder")) {
        eng::EnumTable<Kind>::set({{"A", 1}, {"B", 2}});
        r.add<Holder>("Holder");
        r.add<Checked>("Checked");
    }
}

/// A Holder with every required field filled, and whatever `extra` adds to it.
std::string holder(const std::string& extra) {
    // `extra` goes in last, so it may repeat a key: with "target":null the object holds target
    // twice, and the parser keeps the later value, which is how a filled field gets emptied again.
    return R"({"type":"Holder","target":"/Goal","list":["/Goal"])" + (extra.empty() ? "" : "," + extra) + "}";
}

class ContentErrors : public ::testing::Test {
protected:
    // Types come first, as components are looked up by name when content is loaded. "Empty" parses
    // but cannot be built, so it fails when a scene uses it and also turns up in the checker's
    // report.
    void SetUp() override {
        registerTypes();
        content = eng::Content::inMemory();
        content->addPrefab("Spot", eng::Json::parse(R"({"name":"Spot","children":[{"name":"Marker"}]})"));
        content->addPrefab("Empty", eng::Json::object());
        engine = std::make_unique<eng::Engine>(content);
    }
    /// Loads a scene file's text the way a scene change does; "" when it loads, else the
    /// load error. Any other exception fails the test.
    std::string load(const std::string& text) {
        // Parsing sits inside the try as well, since bad JSON has to come back as a ContentError
        // like the rest.
        try {
            eng::Json doc = eng::Content::parse(text, "scenes/Bad.json");
            eng::Scene scene(*engine, "Bad", -1);
            eng::SceneBuilder b(*engine, *content, "scenes/Bad.json", doc, scene);
            // -1 turned into size_t is the largest count there is, so one step builds the whole
            // scene instead of a slice of it.
            b.step(static_cast<std::size_t>(-1));
            b.finish();
            return "";
        } catch (const eng::ContentError& e) {
            return e.what();
        }
    }
    std::shared_ptr<eng::Content> content;
    // Declared after `content`, so it is destroyed before this test's hold on the content goes.
    std::unique_ptr<eng::Engine> engine;
};

struct Case {
    const char* name;
    std::string json;
    const char* message; // part of the load error
};

TEST_F(ContentErrors, EveryMalformedValueIsALoadErrorAtItsPlace) {
    // Puts a root object Goal before the given ones, because holder() points its required
    // references at "/Goal".
    auto scene = [](const std::string& objects) { return R"({"objects":[{"name":"Goal"},)" + objects + "]}"; };
    auto withHolder = [&](const std::string& extra) {
        return scene(R"({"name":"A","components":[)" + holder(extra) + "]}");
    };
    // The numbers sit past a limit: 4294967296 is 2^32 and would wrap to 0 in a 32-bit int,
    // -2147483649 is one below the smallest int, and 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38. 1e400 is beyond a double too, so the parser already refuses
    // it and the message names no object.
    const Case cases[] = {
        {"number beyond double", scene(R"({"name":"A","position":[1e400,0,0]})"), "scenes/Bad.json: not valid JSON"},
        {"number beyond float", withHolder(R"("f":1e39)"),
         "scenes/Bad.json: A: Holder.f: the number 1e+39 is out of range"},
        {"integer beyond int", withHolder(R"("i":4294967296)"), "A: Holder.i: the integer 4294967296 is out of range"},
        {"integer below int", withHolder(R"("i":-2147483649)"), "A: Holder.i: the integer -2147483649 is out of range"},
        {"zero quaternion", scene(R"({"name":"A","rotation":[0,0,0,0]})"),
         "A: a rotation quaternion cannot be zero, found [0,0,0,0]"},
        {"layer beyond int", scene(R"({"name":"A","layer":4294967296})"), "A: unknown layer 4294967296"},
        {"enum number below", withHolder(R"("kind":-1)"), "A: Holder.kind: no value -1 (known: A = 1, B = 2)"},
        {"enum number above", withHolder(R"("kind":99)"), "A: Holder.kind: no value 99"},
        {"override not an object", scene(R"({"name":"S","prefab":"Spot","overrides":{"Marker":5}})"),
         "S: override of \"Marker\": expected an object of keys, found 5"},
        {"override duplicated",
         scene(R"({"name":"S","prefab":"Spot","overrides":{"Marker":{"tag":"T"},"Marker":[1]}})"),
         "S: override of \"Marker\": expected an object of keys, found [1]"},
        {"scene name not a string", R"({"name":5,"objects":[]})",
         "scenes/Bad.json: (scene): a scene's \"name\" must be a string"},
        {"empty scene", "{}", "scenes/Bad.json: (scene): a scene needs \"objects\""},
        {"empty prefab", scene(R"({"name":"E","prefab":"Empty"})"), "E: prefab \"Empty\" is empty"},
        {"error in an instance names it",
         scene(R"({"name":"Level","children":[{"name":"First"},{"name":"Second","prefab":"Missing"}]})"),
         "scenes/Bad.json: Level/Second: prefab \"Missing\""},
        {"required reference absent", scene(R"({"name":"A","components":[{"type":"Holder","list":["/Goal"]}]})"),
         "scenes/Bad.json: A: Holder.target: is required"},
        {"required reference null", withHolder(R"("target":null)"), "A: Holder.target: is required"},
        {"required reference empty", withHolder(R"("target":"")"), "A: Holder.target: is required"},
        {"required list empty", withHolder(R"("list":[])"), "A: Holder.list: is required: list at least one entry"},
        {"required list entry empty", withHolder(R"("list":["/Goal",""])"), "A: Holder.list: entry 1 is required"},
        {"required string empty", withHolder(R"("label":"")"), "A: Holder.label: is required"},
    };
    for (const Case& c : cases) {
        const std::string error = load(c.json);
        // The message may match anywhere in the error. A scene that loads gives "" and fails here,
        // because no expected message is empty.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // The optional reference still takes "" and null for "none".
    EXPECT_EQ(load(withHolder(R"("optional":"")")), "");
    EXPECT_EQ(load(withHolder(R"("optional":null)")), "");
}

TEST_F(ContentErrors, NestingBeyondTheLimitIsRefusedBeforeItIsBuiltOrPrinted) {
    // Repeats `open` and `close` depth times around `inner`: depth 2 with "[", "1" and "]" gives
    // [[1]].
    auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += inner;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    // children 2,000 deep, and a field holding arrays 5,000 deep
    const std::string deepChildren =
        R"({"objects":[)" + nested(2000, R"({"name":"N","children":[)", R"({"name":"Leaf"})", "]}") + "]}";
    // An array is the wrong type for `i` too, but the depth error must come first, before 5,000
    // levels would have to be quoted.
    const std::string deepArray =
        R"({"objects":[{"name":"A","components":[{"type":"Holder","i":)" + nested(5000, "[", "1", "]") + "}]}]}";
    for (const std::string* text : {&deepChildren, &deepArray}) {
        EXPECT_NE(load(*text).find("scenes/Bad.json: nests deeper than 256 levels"), std::string::npos);
        // The same document handed over already parsed is refused as well.
        eng::Json doc = eng::Json::parse(*text);
        // Both ways in for a parsed document are tried: adding it to the content, and building
        // from it directly. The builder throws in its constructor, before any step is asked of it.
        EXPECT_THROW(content->addScene("Deep", doc), eng::ContentError);
        eng::Scene scene(*engine, "Deep", -1);
        EXPECT_THROW(eng::SceneBuilder(*engine, *content, "scenes/Deep.json", doc, scene), eng::ContentError);
    }

    // Within the limit a deep scene loads, and a deep wrong value is quoted in a line.
    EXPECT_EQ(load(R"({"objects":[)" + nested(100, R"({"name":"N","children":[)", R"({"name":"Leaf"})", "]}") + "]}"),
              "");
    // The array's parent is 5 levels deep, so 200 more make 205, inside the limit of 256; the
    // error is then about the type. Printed whole the array would take 401 characters, so a
    // message under 200 shows that the quote is cut short.
    const std::string error =
        load(R"({"objects":[{"name":"A","components":[)" + holder(R"("i":)" + nested(200, "[", "1", "]")) + "]}]}");
    EXPECT_NE(error.find("A: Holder.i: expected an integer, found [[[["), std::string::npos) << error;
    EXPECT_LT(error.size(), 200u);
}

// Good loads without error and fails just its type's check, while Broken fails to load; both must
// end up in one list of problems.
TEST_F(ContentErrors, TheCheckerReportsLoadErrorsAndTypeChecksByFileObjectAndField) {
    content->addScene("Good", eng::Json::parse(R"({"objects":[{"name":"Goal"},
        {"name":"C","components":[{"type":"Checked","i":-1}]}]})"));
    content->addScene(
        "Broken", eng::Json::parse(R"({"objects":[{"name":"Goal"},{"name":"A","components":[{"type":"Holder"}]}]})"));
    content->addPrefab("Lone", eng::Json::parse(R"({"name":"Lone","components":[{"type":"Checked","i":-2}]})"));
    content->addScene("Uses", eng::Json::parse(R"({"objects":[{"name":"Here","prefab":"Lone"}]})"));
    const eng::ContentChecker::Result r = eng::ContentChecker::check(content);
    auto has = [&](const std::string& text) {
        for (const std::string& p : r.problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("scenes/Good.json: C: Checked.i: must not be negative"));
    EXPECT_TRUE(has("scenes/Broken.json: A: Holder.target: is required"));
    // The prefab's own problem is said once: where the scene uses it, not again on its own.
    EXPECT_TRUE(has("prefabs/Lone.json: Here: Checked.i: must not be negative"));
    EXPECT_EQ(std::count_if(r.problems.begin(), r.problems.end(),
                            [](const std::string& p) { return p.find("prefabs/Lone.json") != std::string::npos; }),
              1);
    // No scene uses Empty, so this shows that prefabs are also tried on their own.
    EXPECT_TRUE(has("Empty: prefab \"Empty\" is empty"));
    // Good, Broken and Uses: a scene that fails to load is counted too.
    EXPECT_EQ(r.scenes, 3u);
}

// Ok comes before Bad, whose layer 99 is refused, so part of the prefab may exist by then and has
// to be taken out again.
TEST_F(ContentErrors, ABadPrefabAtRunTimeLeavesNothingOfItInTheScene) {
    content->addPrefab("Half",
                       eng::Json::parse(R"({"name":"Half","children":[{"name":"Ok"},{"name":"Bad","layer":99}]})"));
    engine->resetScene("Live");
    const std::size_t before = engine->scene().allObjects().size();
    // A failure here gives null, unlike the builder, which throws.
    EXPECT_EQ(engine->instantiate("Half"), nullptr);
    EXPECT_EQ(engine->scene().allObjects().size(), before);
    EXPECT_EQ(engine->find("Half"), nullptr);
}

} // namespace
