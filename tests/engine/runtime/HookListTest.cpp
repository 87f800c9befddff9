// The engine's hook lists under churn: components enabled, disabled, deactivated, destroyed
// and added while the lists are being run must leave every slot pointing at its component,
// so that each live component is called exactly once per frame and no other is.
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

struct Hooked : eng::Component {
    int updates = 0, guis = 0;
    std::function<void()> whileUpdating;
    void update() override {
        ++updates;
        if (whileUpdating) whileUpdating();
    }
    void lateUpdate() override {}
    void onGui() override { ++guis; }
};

TEST(HookLists, ChurnWhileRunningKeepsEachComponentCalledOncePerFrame) {
    eng::Engine e;
    eng::Scene& scene = e.resetScene();
    std::vector<eng::Ref<Hooked>> all;
    auto add = [&](eng::GameObject& g) { all.emplace_back(&g.addComponent<Hooked>()); };
    for (int i = 0; i < 24; ++i) add(scene.createObject("H" + std::to_string(i)));
    auto& driver = scene.createObject("Driver").addComponent<Hooked>();

    std::uint32_t seed = 12345;
    auto pick = [&](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % n;
    };
    // Each frame the driver, mid-pass, changes a few components in one of five ways.
    driver.whileUpdating = [&] {
        for (int k = 0; k < 4; ++k) {
            Hooked* h = all[pick(all.size())].get();
            const std::size_t op = pick(5);
            if (!h) {
                add(scene.createObject("New"));
            } else if (op == 0) {
                h->setEnabled(!h->enabled());
            } else if (op == 1) {
                h->gameObject().setActive(!h->gameObject().activeSelf());
            } else if (op == 2) {
                e.destroy(h->gameObject());
            } else if (op == 3) {
                add(h->gameObject()); // a second one on the same object
            } else {
                add(scene.createObject("New"));
            }
            ASSERT_EQ(e.hookListFault(), "");
        }
    };
    for (int frame = 0; frame < 40; ++frame) {
        e.frame(1.0 / 60);
        e.runGuiHooks();
        ASSERT_EQ(e.hookListFault(), "") << "frame " << frame;
    }

    // A quiet frame: exactly the active and enabled components run, once each.
    driver.whileUpdating = nullptr;
    struct Seen {
        Hooked* h;
        int updates, guis;
    };
    std::vector<Seen> before;
    for (const auto& r : all)
        if (Hooked* h = r.get()) before.push_back({h, h->updates, h->guis});
    e.frame(1.0 / 60);
    e.runGuiHooks();
    int live = 0;
    for (const Seen& s : before) {
        const int expected = s.h->isActiveAndEnabled() ? 1 : 0;
        live += expected;
        EXPECT_EQ(s.h->updates - s.updates, expected) << s.h->gameObject().name();
        EXPECT_EQ(s.h->guis - s.guis, expected) << s.h->gameObject().name();
    }
    EXPECT_GT(live, 0);
    EXPECT_LT(live, static_cast<int>(before.size())); // the churn left some out
    EXPECT_EQ(e.hookListFault(), "");
}

TEST(HookLists, AComponentListedWhileItsObjectIsInactiveIsReported) {
    eng::Engine e;
    eng::GameObject& g = e.resetScene().createObject("Off");
    g.setActive(false);
    auto& h = g.addComponent<Hooked>();
    e.registerHooks(h); // what only enabling may do
    EXPECT_NE(e.hookListFault().find("while disabled"), std::string::npos) << e.hookListFault();
    e.unregisterHooks(h);
    EXPECT_EQ(e.hookListFault(), "");
}

} // namespace
