/*
 * Gives the UI tests an engine with a 1280 x 720 screen, one canvas and helpers that add widgets
 * and record their pointer events. SetUp() builds the canvas, widget() hangs objects below it, and
 * logOn() points a PointerLog at the shared `events` list. Tests then queue input and call frame()
 * to have it delivered, or use hitAt() to ask what lies under a point.
 */
#pragma once

// A small screen-space UI built in code: one canvas and helpers to add widgets to it.
#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/setup/EngineSetup.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "engine/ui/TouchArea.hpp"
#include "engine/ui/UiModule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

/// Writes every pointer hook it receives as "name.down#finger" and so on.
struct PointerLog : eng::Component {
    // Must be set before a hook arrives, since the hooks write through it unchecked; logOn() does
    // that.
    std::vector<std::string>* out = nullptr;
    std::string tag(const char* what, const eng::PointerEvent& e) const {
        return gameObject().name() + "." + what + "#" + std::to_string(e.pointerId);
    }
    void onPointerDown(const eng::PointerEvent& e) override { out->push_back(tag("down", e)); }
    void onPointerUp(const eng::PointerEvent& e) override { out->push_back(tag("up", e)); }
    void onPointerClick(const eng::PointerEvent& e) override { out->push_back(tag("click", e)); }
    void onPointerExit(const eng::PointerEvent& e) override { out->push_back(tag("exit", e)); }
    // A tap carries no event, so its entry has no finger number.
    void onTap() override { out->push_back(gameObject().name() + ".tap"); }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineTypes(eng::TypeRegistry::global());
        ui = &engine.addModule<eng::UiModule>();
        engine.resetScene();
        engine.input().setScreenSize({1280, 720});
        // Created after resetScene(), which unloads the objects of the scene before it.
        canvasObj = &engine.scene().createObject("Canvas");
        canvas = &canvasObj->addComponent<eng::Canvas>();
        canvasObj->addComponent<eng::RectTransform>();
    }

    /// A widget with a rect and (optionally) an image under `parent` (the canvas by default).
    eng::GameObject& widget(const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                            eng::GameObject* parent = nullptr, bool image = true) {
        auto& g = engine.scene().createObject(name, &(parent ? parent : canvasObj)->transform());
        auto& r = g.addComponent<eng::RectTransform>();
        // With both anchors on one point nothing stretches, so `sizeDelta` is the widget's whole
        // size. A test that wants stretching moves one anchor afterwards.
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        if (image) g.addComponent<eng::Image>();
        return g;
    }
    PointerLog& logOn(eng::GameObject& g) {
        auto& l = g.addComponent<PointerLog>();
        l.out = &events;
        return l;
    }
    void frame() { engine.frame(1.0 / 60); }
    // Lays out first, so the ray meets widgets where they are now and not where the last frame
    // left them.
    eng::GameObject* hitAt(glm::vec2 p) {
        ui->layout();
        return ui->raycast(p);
    }

    eng::Engine engine;
    eng::UiModule* ui = nullptr;
    eng::GameObject* canvasObj = nullptr;
    eng::Canvas* canvas = nullptr;
    // One list for all logs, so it also shows the order of events between widgets.
    std::vector<std::string> events;
};

} // namespace uitest
