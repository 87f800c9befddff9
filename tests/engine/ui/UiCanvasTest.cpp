// Which canvases the layout sees, and in what order, as objects come and go.
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiModule.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

/// An engine with the UI module and helpers to put canvases with one widget each on screen.
struct Screen {
    eng::Engine engine;
    eng::UiModule* ui = nullptr;

    // With `moduleFirst` false, `ui` stays null until addModule() is called, and drawn()
    // dereferences it, so such a test must add the module before asking what is drawn.
    explicit Screen(bool moduleFirst = true) {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        if (moduleFirst) addModule();
        engine.resetScene();
        engine.input().setScreenSize({1280, 720});
    }
    void addModule() { ui = &engine.addModule<eng::UiModule>(); }

    eng::GameObject& object(const std::string& name, eng::GameObject* parent = nullptr) {
        return engine.scene().createObject(name, parent ? &parent->transform() : nullptr);
    }
    /// A canvas on a new object, with one image widget called `widget` below it.
    eng::GameObject& canvas(const std::string& name, const std::string& widget, int sortOrder = 0,
                            eng::GameObject* parent = nullptr) {
        auto& g = object(name, parent);
        g.addComponent<eng::Canvas>().sortOrder = sortOrder;
        g.addComponent<eng::RectTransform>();
        auto& w = object(widget, &g);
        w.addComponent<eng::RectTransform>();
        w.addComponent<eng::Image>();
        return g;
    }
    /// The names of the widgets drawn, back to front, laid out now.
    std::vector<std::string> drawn() {
        // Laying out here makes the list reflect changes made since the last frame without running
        // one. The list holds draw items, not objects, so a widget with two drawn components would
        // be named twice.
        ui->layout();
        std::vector<std::string> out;
        for (const eng::UiDrawItem& item : ui->drawList()) out.push_back(item.object->name());
        return out;
    }
    void frame() { engine.frame(1.0 / 60); }
};

using Names = std::vector<std::string>;

TEST(UiCanvases, JoinAndLeaveWithTheirObjects) {
    struct Case {
        const char* what;
        std::function<void(Screen&, eng::GameObject& first, eng::GameObject& second)> change;
        Names expect;
    };
    const Case cases[] = {
        {"both shown", [](Screen&, eng::GameObject&, eng::GameObject&) {}, {"A", "B"}},
        {"deactivated", [](Screen&, eng::GameObject& a, eng::GameObject&) { a.setActive(false); }, {"B"}},
        {"deactivated and back",
         [](Screen&, eng::GameObject& a, eng::GameObject&) {
             // Both switches happen with no layout between them. A must come back in its hierarchy
             // place, before B, and not at the end as if it were newly added.
             a.setActive(false);
             a.setActive(true);
         },
         {"A", "B"}},
        {"canvas disabled",
         [](Screen&, eng::GameObject& a, eng::GameObject&) { a.getComponent<eng::Canvas>()->setEnabled(false); },
         {"B"}},
        {"destroyed",
         [](Screen& s, eng::GameObject& a, eng::GameObject&) {
             // The frame after destroy() gives the engine a turn to carry out the removal before
             // the list is read.
             s.engine.destroy(a);
             s.frame();
         },
         {"B"}},
        {"under an inactive parent",
         [](Screen& s, eng::GameObject& a, eng::GameObject&) {
             // The canvas object's own active flag is untouched here; it is hidden only through
             // its parent.
             auto& hidden = s.object("Hidden");
             hidden.setActive(false);
             a.transform().setParent(&hidden.transform());
         },
         {"B"}},
        {"inside another canvas: a rect of it, drawn with it",
         [](Screen&, eng::GameObject& a, eng::GameObject& b) { b.transform().setParent(&a.transform()); },
         {"A", "B"}},
        {"moved to the end of the roots",
         [](Screen&, eng::GameObject& a, eng::GameObject&) {
             // Holder is created after First and Second. Parenting First to it and then to nothing
             // makes First a root again, now behind Second, so B is drawn before A.
             auto& holder = a.scene()->createObject("Holder");
             a.transform().setParent(&holder.transform());
             a.transform().setParent(nullptr);
         },
         {"B", "A"}},
        {"added to a live object",
         [](Screen& s, eng::GameObject&, eng::GameObject&) {
             // The widget is built before its parent has a canvas, so adding the component has to
             // pick up children that already exist.
             auto& late = s.object("Late");
             auto& w = s.object("C", &late);
             w.addComponent<eng::RectTransform>();
             w.addComponent<eng::Image>();
             late.addComponent<eng::Canvas>();
         },
         {"A", "B", "C"}},
        {"scene unloaded",
         [](Screen& s, eng::GameObject&, eng::GameObject& b) {
             // Second is made persistent before the reset, so it outlives the scene while First
             // goes with it. The reference to First must not be used after this.
             s.engine.dontDestroyOnLoad(b);
             s.engine.resetScene();
         },
         {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own engine, so a destroyed or moved canvas cannot affect the next
        // case.
        Screen s;
        auto& first = s.canvas("First", "A");
        auto& second = s.canvas("Second", "B");
        EXPECT_EQ(s.drawn(), (Names{"A", "B"}));
        c.change(s, first, second);
        EXPECT_EQ(s.drawn(), c.expect);
        s.frame(); // a whole frame agrees with a layout asked for at once
        EXPECT_EQ(s.drawn(), c.expect);
    }
}

TEST(UiCanvases, AWidgetOfACanvasThatLeftIsNoLongerLaidOut) {
    Screen s;
    auto& first = s.canvas("First", "A");
    // The image widget is the one child that canvas() creates, hence index 0.
    auto* rect = first.transform().child(0)->gameObject().getComponent<eng::RectTransform>();
    s.ui->layout();
    EXPECT_TRUE(rect->laidOut());
    first.setActive(false);
    s.ui->layout();
    EXPECT_FALSE(rect->laidOut());
    // The object is made active again, so at the next layout it is the disabled component alone
    // that keeps the canvas out.
    first.setActive(true);
    first.getComponent<eng::Canvas>()->setEnabled(false);
    s.ui->layout();
    EXPECT_FALSE(rect->laidOut());
}

TEST(UiCanvases, DrawOrderIsSortOrderThenPersistentThenHierarchy) {
    Screen s;
    // Holder's own canvas is disabled, so the canvas below it lays out a screen of its own.
    auto& holder = s.object("Holder");
    holder.addComponent<eng::Canvas>().setEnabled(false);
    s.canvas("Nested", "N", 0, &holder);
    s.canvas("Later", "L");
    s.canvas("Below", "U", -1);
    auto& kept = s.canvas("Kept", "K");
    s.engine.dontDestroyOnLoad(kept);
    // The parent is a plain object without a canvas: a canvas does not have to be a root to be
    // drawn.
    s.canvas("Above", "O", 3, &s.object("Root2"));
    // Sort order -1 puts U first and 3 puts O last. K, N and L all have 0: persistent K leads,
    // then N and L follow their roots' order.
    EXPECT_EQ(s.drawn(), (Names{"U", "K", "N", "L", "O"}));

    // Sort order is read at every layout.
    kept.getComponent<eng::Canvas>()->sortOrder = 4;
    // K moves from 0 to 4, past O's 3, with no call to tell the module about it.
    EXPECT_EQ(s.drawn(), (Names{"U", "N", "L", "O", "K"}));
    // Enabling the holder's canvas takes the nested one in as a plain rect of it.
    holder.getComponent<eng::Canvas>()->setEnabled(true);
    // The names are the same as before the change, so they cannot show who owns N. The next check
    // does: item 1 is N, and its canvas must now be Holder's.
    EXPECT_EQ(s.drawn(), (Names{"U", "N", "L", "O", "K"}));
    EXPECT_EQ(&s.ui->drawList()[1].canvas->gameObject(), &holder);
}

TEST(UiCanvases, AModuleAddedLateFindsTheCanvasesAlreadyShown) {
    // The canvas and its widget are complete before the module exists, so the module cannot have
    // seen them being added and has to search the scene when it joins.
    Screen s(false);
    auto& first = s.engine.scene().createObject("First");
    first.addComponent<eng::Canvas>();
    auto& w = s.engine.scene().createObject("A", &first.transform());
    w.addComponent<eng::RectTransform>();
    w.addComponent<eng::Image>();
    s.addModule();
    EXPECT_EQ(s.drawn(), (Names{"A"}));
}

} // namespace
