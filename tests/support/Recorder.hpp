/*
 * Gives tests a component whose lifecycle hooks and callable methods append "label.event" to one
 * shared list, so a test can compare the order of calls across objects. Register the type before
 * loading a scene that names it.
 */
#pragma once

// Test components that write every hook they receive into one shared trace.
#include "engine/io/Content.hpp"
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"

#include <string>
#include <vector>

namespace test {

// One list serves the whole program and nothing here empties it, so a test that compares the full
// trace has to clear it first.
inline std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

class Recorder : public eng::Component {
public:
    std::string label;
    int updates = 0;
    void awake() override { trace().push_back(label + ".awake"); }
    void onEnable() override { trace().push_back(label + ".enable"); }
    void start() override { trace().push_back(label + ".start"); }
    void update() override {
        // Only the first update is traced, to keep the list short; `updates` still counts every
        // one.
        if (updates++ == 0) trace().push_back(label + ".update");
    }
    void onDisable() override { trace().push_back(label + ".disable"); }
    void onDestroy() override { trace().push_back(label + ".destroy"); }
    void GoForward() { trace().push_back(label + ".GoForward"); }
    void UndoingResets() { trace().push_back(label + ".UndoingResets"); }
    void InputRecieved(std::string name) { trace().push_back(label + ".InputRecieved(" + name + ")"); }

    static void reflect(eng::TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .method<&Recorder::GoForward>("GoForward")
            .method<&Recorder::UndoingResets>("UndoingResets")
            .method<&Recorder::InputRecieved>("InputRecieved");
    }
};

/// Registers the test types once.
inline void registerTestTypes() {
    auto& r = eng::TypeRegistry::global();
    if (!r.find("Recorder")) r.add<Recorder>("Recorder");
}

} // namespace test
