/*
 * Tests calling component methods by name, along three routes: a message sent to an object, an
 * event wired in scene JSON, and a direct callMethod. Recorder components write what reached them
 * to a shared trace, which each test clears after setup so that only the calls under test remain.
 */
#include "support/Recorder.hpp"

#include <gtest/gtest.h>

using test::trace;

namespace {

// A button-like component: its click raises a scene-wired event.
struct ClickSource : eng::Component {
    eng::Event onClick;
    // Registers the field under the name used in the JSON, which is how the loader can fill in the
    // event's wired targets.
    static void reflect(eng::TypeBuilder<ClickSource>& t) { t.field("onClick", &ClickSource::onClick); }
};

TEST(Messages, SendMessageCallsEveryComponentThatHasTheMethod) {
    test::registerTestTypes();
    trace().clear();
    eng::Engine e;
    ASSERT_TRUE(e.loadSceneFromJson(R"({"objects":[
      {"name":"Gate","components":[{"type":"Recorder","label":"one"},{"type":"Recorder","label":"two"}]}]})"));
    trace().clear();
    e.find("Gate")->sendMessage("GoForward");
    e.find("Gate")->sendMessage("NotAMethod"); // silently nothing
    // Both Recorders on the object get the call, in the order the scene lists them. The unknown
    // name adds nothing.
    EXPECT_EQ(trace(), (std::vector<std::string>{"one.GoForward", "two.GoForward"}));
}

TEST(Messages, AWiredClickCallsTheDispatcherWithItsCommand) {
    test::registerTestTypes();
    // The registry is global and outlives a test, so the type is added only if it is not there
    // yet.
    if (!eng::TypeRegistry::global().find("ClickSource")) eng::TypeRegistry::global().add<ClickSource>("ClickSource");
    trace().clear();
    eng::Engine e;
    ASSERT_TRUE(e.loadSceneFromJson(R"({"objects":[
      {"name":"UIInputHandler","components":[{"type":"Recorder","label":"dispatcher"}]},
      {"name":"PlayButton","components":[{"type":"ClickSource","onClick":[
        {"target":"UIInputHandler","component":"Recorder","method":"InputRecieved","arg":"Play"}]}]}]})"));
    trace().clear();
    auto* button = e.find("PlayButton")->getComponent<ClickSource>();
    // Asks whether the wiring would send "Play", without raising the event.
    EXPECT_TRUE(button->onClick.sendsString("Play"));
    bool listened = false;
    button->onClick.addListener([&](const eng::Arg&) { listened = true; });
    // One invoke must reach both the wired target and the listener added in code.
    button->onClick.invoke();
    EXPECT_EQ(trace(), (std::vector<std::string>{"dispatcher.InputRecieved(Play)"}));
    EXPECT_TRUE(listened);

    // The target gone: logged and skipped.
    e.destroy(*e.find("UIInputHandler"));
    // Destruction takes effect at the end of a frame, so one must run before the target is really
    // gone.
    e.frame(1.0 / 60);
    button->onClick.invoke();
    EXPECT_TRUE(eng::Log::contains("its target is gone"));
}

TEST(Messages, MethodArgumentsConvertOrRefuse) {
    test::registerTestTypes();
    trace().clear();
    eng::Engine e;
    auto& g = e.resetScene().createObject("D");
    auto& r = g.addComponent<test::Recorder>();
    r.label = "d";
    trace().clear();
    EXPECT_TRUE(eng::callMethod(r, "InputRecieved", std::string("Retry")));
    EXPECT_FALSE(eng::callMethod(r, "InputRecieved", 3)); // an int is not a command name
    EXPECT_TRUE(eng::callMethod(r, "InputRecieved"));     // no argument: empty
    // The refused int leaves no entry, so the method was not called with a converted or empty
    // value.
    EXPECT_EQ(trace(), (std::vector<std::string>{"d.InputRecieved(Retry)", "d.InputRecieved()"}));
}

} // namespace
