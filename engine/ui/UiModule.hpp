#pragma once

#include "engine/runtime/Module.hpp"
#include "engine/scene/Object.hpp"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace eng {

class Canvas;
class Engine;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
/// How the player steers with the on-screen driving controls: a wheel or left/right buttons.
enum class SteeringMode { Wheel = 0, Buttons = 1 };

/// One widget to draw, in back-to-front order.
struct UiDrawItem {
    Canvas* canvas = nullptr;
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr; ///< exactly one of image and text is set
    Text* text = nullptr;
    /// Product of the enclosing canvas groups' alpha. Draw an image with
    /// color x tint x alpha (or Image::drawColor(), which is the same; not both).
    float alpha = 1.0f;
};

/// The user interface's frame work: lays out every canvas, hit-tests this frame's
/// touches against the widgets (topmost first) and delivers pointer down, up, click and
/// exit per finger to the object that takes them; a tap that hits no widget goes to the
/// 3-D collider under it (onTap on its object's components).
///
/// Pointer rules:
/// - A hit lands on the topmost widget under the finger with a hit flag (image, touch
///   area, text with raycastTarget) whose canvas groups do not block it. The event goes to
///   the nearest object, from the hit one up to its canvas, that carries a component other
///   than plain visuals (RectTransform, Image, Text, Canvas, CanvasGroup): a label or an
///   icon on a button lets the button take the press.
/// - Down on the finger's first frame; exit once when the finger leaves that object; up
///   when it lifts, then click if it lifts over the same object, then exit (if not sent).
/// - A tap on the world: a finger that went down on no widget and lifted within
///   `tapSlop` pixels of where it went down.
class UiModule : public Module {
public:
    /// Finds the object of the 3-D collider under a screen point, or nullptr.
    using WorldPicker = std::function<GameObject*(glm::vec2 screen)>;
    /// Where an object's collider shows on screen, if it does.
    using WorldProjector = std::function<bool(GameObject& obj, glm::vec2& screen)>;

    float tapSlop = 12.0f; ///< pixels a finger may travel and still tap a collider
    /// The steering the player last picked on the driving controls, kept from scene to
    /// scene; empty until they pick one.
    std::optional<SteeringMode> chosenSteering;

    void attach(Engine& engine) override;
    void sceneLoading(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void processInput() override;
    void render() override;
    bool screenPointOf(GameObject& obj, glm::vec2& out) override;

    /// Lays out every canvas now for the engine's current screen size.
    void layout();
    /// The widgets, back to front, as laid out after this frame's updates. The end of a frame
    /// only marks the layout out of date; the first reader lays it out again, so a run that
    /// draws nothing (headless) lays out once a frame, for input, instead of twice.
    const std::vector<UiDrawItem>& drawList() {
        if (stale_) layout();
        return drawList_;
    }
    /// The object that would take a pointer at this screen point (after bubbling), or
    /// nullptr; `hit` receives the widget actually hit.
    GameObject* raycast(glm::vec2 screen, GameObject** hit = nullptr) const;
    /// True while the finger is down and went down on a widget.
    bool fingerOnWidget(int fingerId) const;

    void setWorldPicker(WorldPicker p) { picker_ = std::move(p); }
    void setWorldProjector(WorldProjector p) { projector_ = std::move(p); }

private:
    friend class Canvas;
    struct Finger {
        int id = 0;
        ObjectId target; ///< the object that took the down (or none)
        bool onWidget = false;
        bool exited = false;
        glm::vec2 downPos{0.0f};
        float travel = 0.0f; ///< farthest distance from downPos
    };
    struct HitEntry {
        GameObject* object;
        RectTransform* rect;
    };
    /// A parent's rect as its children see it.
    struct Frame {
        glm::vec2 min{0.0f};
        glm::vec2 size{0.0f};
        glm::mat3 toScreen{1.0f};
    };
    /// A root canvas to lay out, with its place in the drawing order.
    struct Placed {
        Canvas* canvas;
        int sortOrder;
        int sceneRank;        ///< 0 for the scene that survives loads, 1 for the active one
        std::uint32_t pathAt; ///< where its sibling indices from the root start in paths_
        std::uint32_t pathSize;
    };
    // A canvas joins while it is enabled on an active object and leaves when it is disabled,
    // deactivated, destroyed or its scene unloads (all of which disable it first).
    void canvasEnabled(Canvas& c);
    void canvasDisabled(Canvas& c);
    /// The root canvases of the loaded scenes in drawing order: rising sort order, then the
    /// persistent scene before the active one, then hierarchy order.
    void placeCanvases();
    void layoutCanvas(Canvas& canvas, glm::vec2 screen);
    void visit(GameObject& g, const Frame& parent, Canvas& canvas, float alpha, bool blocks, bool isCanvas);
    void press(Finger& f, glm::vec2 pos);
    void release(Finger& f, glm::vec2 pos, bool cancelled);
    Finger* finger(int id);

    Engine* engine_ = nullptr;
    std::vector<UiDrawItem> drawList_;
    bool stale_ = true;             ///< widgets may have moved since the last layout
    std::vector<HitEntry> hitList_; ///< raycast targets, back to front
    std::vector<Finger> fingers_;
    std::vector<Ref<RectTransform>> laid_; ///< rects of the last layout
    std::vector<Ref<Canvas>> canvases_;    ///< every enabled canvas on an active object, unordered
    std::vector<Placed> placed_;           ///< this layout's root canvases, in drawing order
    std::vector<std::uint32_t> paths_;     ///< the placed canvases' sibling indices, one run each
    WorldPicker picker_;
    WorldProjector projector_;
};

} // namespace eng
