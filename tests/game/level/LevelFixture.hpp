#pragma once

// A small gameplay world built in code: physics, tweens and a preference store in a
// fresh temporary folder, with the game's state back at its initial values.

#include "engine/io/Content.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/services/PreferenceModule.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/support/Log.hpp"
#include "game/Register.hpp"
#include "game/core/StaticVariables.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace leveltest {

class LevelFixture : public ::testing::Test {
protected:
    static constexpr int kParkingZoneLayer = 9;

    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        game::registerAll(eng::TypeRegistry::global());
        game::StaticVariables::reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("parkade-level-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        e.addModule<eng::PreferenceModule>((dir / "prefs.dat").string());
        eng::installPhysics(e, {});
        eng::installTween(e, {});
        e.content().setLayerName(8, "Player");
        e.content().setLayerName(kParkingZoneLayer, "ParkingZone");
        e.resetScene();
    }
    void TearDown() override {
        game::StaticVariables::reset();
        std::filesystem::remove_all(dir);
    }

    /// Runs frames of 1/50 s (one physics step each) for `seconds` of game time.
    void run(float seconds) {
        const int n = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < n; ++i) e.frame(0.02);
    }

    eng::GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger,
                         eng::Transform* parent = nullptr) {
        eng::GameObject& g = e.scene().createObject(name, parent);
        g.transform().setPosition(pos);
        auto& b = g.addComponent<eng::BoxCollider>();
        b.setSize(size);
        b.setIsTrigger(trigger);
        return g;
    }

    /// What a parking spot must hold to be played: its four markers on "ParkingZone" around
    /// a 3 x 6 m bay and the "ParkTrigger" volume inside them.
    void addSpotParts(eng::GameObject& spot) {
        struct Part {
            const char* tag;
            glm::vec3 pos, size;
        };
        const Part parts[] = {{"FrontZone", {0, 0.5f, 3.2f}, {3, 1, 0.2f}},
                              {"BackZone", {0, 0.5f, -3.2f}, {3, 1, 0.2f}},
                              {"LeftZone", {-1.8f, 0.5f, 0}, {0.2f, 1, 6}},
                              {"RightZone", {1.8f, 0.5f, 0}, {0.2f, 1, 6}},
                              {"ParkTrigger", {0, 0.5f, 0}, {2.8f, 1, 5.6f}}};
        for (const Part& p : parts) {
            eng::GameObject& g = box(p.tag, spot.transform().position() + p.pos, p.size, true, &spot.transform());
            g.setTag(p.tag);
            if (std::string_view(p.tag) != "ParkTrigger") g.setLayer(kParkingZoneLayer);
        }
    }

    /// A kinematic body tagged "Player" that tests move by hand.
    eng::GameObject& playerBody(const std::string& name, glm::vec3 pos) {
        eng::GameObject& g = box(name, pos, {1.8f, 1.0f, 4.0f}, false);
        g.setTag("Player");
        g.setLayer(8);
        g.addComponent<eng::Rigidbody>().setIsKinematic(true);
        return g;
    }

    std::filesystem::path dir;
    eng::Engine e;
};

} // namespace leveltest
