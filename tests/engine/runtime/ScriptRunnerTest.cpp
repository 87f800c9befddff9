/*
 * Tests the text scripts that drive the engine: parsing, taps, expectations, waits and preference
 * lines. A script is parsed into a runner, given hooks for what the engine itself does not know,
 * and then ticked between engine frames until it passes or fails. The fixture loads a small menu
 * scene whose Tappable buttons are wired to a Recorder, so a tap can be followed from the script
 * to the method it ends up calling. Hooks must be set before play(), which hands them to the
 * runner.
 */
#include "engine/runtime/ScriptRunner.hpp"

#include "support/Recorder.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ScriptRunner, BadLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 1\nfly away\n", "script line 2: unknown command \"fly\""},
        {"# comment\n\nwait soon\n", "script line 3: wait takes a number of seconds"},
        {"key Hyper down\n", "script line 1: unknown key \"Hyper\""},
        {"touch 1 down 0.5\n", "script line 1: usage: touch ID down|move|up X Y"},
        {"expect active Car maybe\n", "script line 1: usage: expect active TARGET true|false"},
        {"expect colour Car red\n", "script line 1: unknown expectation \"colour\""},
        {"pref set Coins int lots\n", "script line 1: pref set Coins int needs a 32-bit integer"},
        {"tap\n", "script line 1: tap needs a TARGET"},
        {"expect menustate\n", "script line 1: usage: expect menustate STATE"},
        {"expect menustate Menu Settings\n", "script line 1: usage: expect menustate STATE"},
        {"expect playing audio_menu yes\n", "script line 1: usage: expect playing SOURCE true|false"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(eng::ScriptRunner::parse(c.script, &err), nullptr) << c.script;
        // rfind with position 0 matches only at the start, so the message may go on after the
        // expected text.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    }
}

struct Tappable : eng::Component {
    int downs = 0, clicks = 0;
    eng::Event onClick;
    void onPointerDown(const eng::PointerEvent&) override { ++downs; }
    void onPointerClick(const eng::PointerEvent&) override {
        ++clicks;
        onClick.invoke();
    }
    static void reflect(eng::TypeBuilder<Tappable>& t) { t.field("onClick", &Tappable::onClick); }
};

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        // Registration is global while the fixture is rebuilt for each test, hence the check
        // before adding.
        if (!eng::TypeRegistry::global().find("Tappable")) eng::TypeRegistry::global().add<Tappable>("Tappable");
        ASSERT_TRUE(engine.loadSceneFromJson(R"({"objects":[
          {"name":"UIInputHandler","components":[{"type":"Recorder","label":"ui"}]},
          {"name":"Panel","children":[
            {"name":"PlayButton","components":[{"type":"Tappable","onClick":[{"target":"UIInputHandler","method":"InputRecieved","arg":"Play"}]}]},
            {"name":"Twin"},
            {"name":"SoundButton","components":[{"type":"Tappable","onClick":[{"target":"UIInputHandler","method":"GoForward"}]}]}]},
          {"name":"Other","children":[{"name":"Twin"}]}]})",
                                             "Menu"));
    }
    /// Runs a script to its end (at most 10 s); returns the final status.
    eng::ScriptRunner::Status play(const std::string& text, std::string* failure = nullptr) {
        std::string err;
        auto r = eng::ScriptRunner::parse(text, &err);
        EXPECT_NE(r, nullptr) << err;
        // EXPECT_NE records the failure but does not leave the function, so this return keeps the
        // null runner from being used below.
        if (!r) return eng::ScriptRunner::Status::Failed;
        r->setHooks(hooks);
        for (int i = 0; i < 600; ++i) {
            // The tick comes before the frame, and a script that ends in this tick gets no further
            // frame. Time measured around play() is therefore just the frames the script asked
            // for.
            auto st = r->tick(engine);
            if (st != eng::ScriptRunner::Status::Running) {
                if (failure) *failure = r->failure();
                return st;
            }
            engine.frame(1.0 / 60);
        }
        // Reached after 600 frames without an end. Running equals neither Passed nor Failed, so a
        // script that hangs fails the caller's check either way.
        return eng::ScriptRunner::Status::Running;
    }
    eng::Engine engine;
    eng::ScriptHooks hooks;
};

TEST_F(Scripts, TapsByNameOrByTheCommandTheButtonSendsOrTheMethodItCalls) {
    test::trace().clear();
    // The last line is there to fail, as nothing logs that text. The counts below show that the
    // three taps before it still took effect.
    EXPECT_EQ(play("tap PlayButton\ntap @Play\ntap @GoForward\nexpect log nothing-here-yet\n"),
              eng::ScriptRunner::Status::Failed);
    auto* t = engine.find("PlayButton")->getComponent<Tappable>();
    // PlayButton is tapped once by name and once through the command it sends. The third tap finds
    // SoundButton by its wired method, since that wiring has no argument.
    EXPECT_EQ(t->clicks, 2);
    EXPECT_EQ(engine.find("SoundButton")->getComponent<Tappable>()->clicks, 1);
    EXPECT_EQ(std::count(test::trace().begin(), test::trace().end(), "ui.InputRecieved(Play)"), 2);
    EXPECT_EQ(std::count(test::trace().begin(), test::trace().end(), "ui.GoForward"), 1);
}

TEST_F(Scripts, ExpectationsReportWhatTheyFound) {
    hooks.gameState = [] { return std::string("Gameplay"); };
    // Twin exists under both Panel and Other, so the bare name is refused with both paths listed,
    // while Panel/Twin picks one. No preference hook is set, which is why the Coins case finds no
    // store.
    struct Case {
        const char* script;
        const char* failure; // "" = passes
    } cases[] = {
        {"wait 0.5\nexpect scene Menu\nexpect state Gameplay\nexpect active PlayButton true\n", ""},
        {"expect scene Garage\n", "script line 1: expected scene \"Garage\", found \"Menu\""},
        {"expect state LevelFail\n", "script line 1: expected state LevelFail, found Gameplay"},
        {"expect active PlayButton false\n", "script line 1: expected \"PlayButton\" active false, found true"},
        {"tap Twin\n", "script line 1: expected one object \"Twin\", found 2: Panel/Twin, Other/Twin"},
        {"tap Panel/Twin\n", ""},
        {"tap Ghost\n", "script line 1: expected an object \"Ghost\", found none"},
        {"tap @Quit\n", "script line 1: expected an active button that sends \"Quit\" or calls Quit, found none"},
        {"expect text PlayButton Go\n", "script line 1: expected a text on \"PlayButton\", found no text component"},
        {"expect pref Coins 5\n", "script line 1: expected a preference store, found none"},
    };
    for (const Case& c : cases) {
        std::string failure;
        // The scene is shared by the cases, so a tap in one stays in effect for the next; the
        // failure text is new for each.
        auto st = play(c.script, &failure);
        if (std::string(c.failure).empty()) {
            EXPECT_EQ(st, eng::ScriptRunner::Status::Passed) << c.script << failure;
        } else {
            EXPECT_EQ(st, eng::ScriptRunner::Status::Failed) << c.script;
            EXPECT_EQ(failure, c.failure);
        }
    }
}

TEST_F(Scripts, MenuStateAndSoundExpectations) {
    // When hooked is false the runner gets empty hooks, and the expectation must fail with "found
    // no game" instead of calling an empty function.
    struct Case {
        bool hooked;
        const char* script;
        const char* failure; // "" = passes
    } cases[] = {
        {true, "expect menustate Menu\nexpect playing audio_menu true\nexpect playing audio_btn false\n", ""},
        {true, "expect menustate Settings\n", "script line 1: expected menu state Settings, found Menu"},
        {true, "expect menustate Setings\n",
         "script line 1: expected a menu state named Setings, found none (menu states: None, Menu, Settings)"},
        {true, "expect playing audio_btn true\n", "script line 1: expected audio_btn playing true, found false"},
        {true, "expect playing audio_x false\n",
         "script line 1: expected audio_x playing false, found no source audio_x (it has audio_menu, audio_btn)"},
        {false, "expect menustate Menu\n", "script line 1: expected a menu state, found no game"},
        {false, "expect playing audio_menu true\n", "script line 1: expected a sound manager, found no game"},
    };
    for (const Case& c : cases) {
        // Start each case without hooks, so those of a hooked case do not carry over into one that
        // must have none.
        hooks = {};
        if (c.hooked) {
            hooks.menuState = [] { return std::string("Menu"); };
            // The list of names separates a wrong state from a misspelt one: Settings is known but
            // not current, while Setings is reported along with the valid names.
            hooks.menuStates = {"None", "Menu", "Settings"};
            // The result has three outcomes: true or false for a known source, and nullopt for an
            // unknown one. In the last case the text put in missing becomes the "found" part of
            // the failure, so even "playing audio_x false" fails.
            hooks.soundPlaying = [](const std::string& source, std::string* missing) -> std::optional<bool> {
                if (source == "audio_menu") return true;
                if (source == "audio_btn") return false;
                *missing = "no source " + source + " (it has audio_menu, audio_btn)";
                return std::nullopt;
            };
        }
        std::string failure;
        auto st = play(c.script, &failure);
        if (std::string(c.failure).empty()) {
            EXPECT_EQ(st, eng::ScriptRunner::Status::Passed) << c.script << failure;
        } else {
            EXPECT_EQ(st, eng::ScriptRunner::Status::Failed) << c.script;
            EXPECT_EQ(failure, c.failure);
        }
    }
}

TEST_F(Scripts, LogExpectationsMoveForward) {
    std::string failure;
    eng::logInfo("marker one");
    eng::logInfo("marker two");
    // Finding "marker two" moves the search past it, so the earlier "marker one" no longer counts:
    // nolog passes here, and the log expectation fails below.
    EXPECT_EQ(play("expect log marker two\nexpect nolog marker one\n"), eng::ScriptRunner::Status::Passed);
    // The new script must find "marker two" again, so the position reached by the previous one is
    // not kept.
    EXPECT_EQ(play("expect log marker two\nexpect log marker one\n", &failure), eng::ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "script line 2: expected a log line containing \"marker one\", found none");
}

TEST_F(Scripts, WaitsHoldsAndTouchesAdvanceTime) {
    eng::Engine& e = engine;
    double t0 = e.time().unscaledTime;
    // The script leaves touch 2 down on purpose, so that it can be inspected afterwards. Its
    // coordinates are fractions of the view: 0.5 0.5 becomes (640, 360).
    EXPECT_EQ(play("wait 1\nframes 30\nhold Up 0.5\ntouch 2 down 0.5 0.5\nframes 1\n"),
              eng::ScriptRunner::Status::Passed);
    // The parts are 1 s of waiting, 30 frames (0.5 s), the 0.5 s hold and one last frame, about
    // 2.017 s in total.
    EXPECT_NEAR(e.time().unscaledTime - t0, 1.0 + 0.5 + 0.5 + 1 / 60.0, 1e-6);
    ASSERT_NE(e.input().touch(2), nullptr);
    EXPECT_EQ(e.input().touch(2)->position, glm::vec2(640, 360));
    // The hold must release its key when its time is up.
    EXPECT_FALSE(e.input().getKey(eng::Key::Up));
}

TEST_F(Scripts, PrefLinesBeforeTheFirstWaitSeedTheSave) {
    std::vector<std::string> seeded;
    hooks.prefSet = [&](const std::string& k, bool isInt, const std::string& v) {
        // Flattens each call to "key:type:value", which lets one comparison check the name, the
        // type flag and the text.
        seeded.push_back(k + (isInt ? ":int:" : ":string:") + v);
    };
    std::string err;
    auto r = eng::ScriptRunner::parse(
        "pref set sv_iprefLevels int 5\npref set Name string \"a b\"\nwait 0.1\npref set Late int 1\n", &err);
    ASSERT_TRUE(r) << err;
    r->setHooks(hooks);
    // Applies the preference lines up to the first wait before the runner has ticked. Late comes
    // after the wait and must not be there yet, and the quotes around "a b" are not part of the
    // value.
    r->applyPreamble();
    EXPECT_EQ(seeded, (std::vector<std::string>{"sv_iprefLevels:int:5", "Name:string:a b"}));
    while (r->tick(engine) == eng::ScriptRunner::Status::Running) engine.frame(1.0 / 60);
    EXPECT_EQ(seeded.back(), "Late:int:1");
    // Three entries in total: ticking through the script does not apply the first two lines a
    // second time.
    EXPECT_EQ(seeded.size(), 3u);
}

} // namespace
