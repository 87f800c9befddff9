// Layout and pointer dispatch of the screen-space user interface.
//
// Layout walks every root canvas (in sort order) depth first, children in sibling
// order, and gives each RectTransform a 2-D affine map from its own units (y up, origin
// at its pivot) to screen pixels (y down). The same walk yields the draw list (back to
// front) and the list of pointer targets, so hit-testing is a reverse scan of the latter.
// The canvases tell the module when they are enabled and disabled, so a frame looks at no
// object outside a canvas.

#include "engine/ui/UiModule.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/services/AdService.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TouchArea.hpp"
#include "engine/ui/WidgetKind.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {
namespace {

/// A widget's turn in the screen plane, in degrees. Almost no widget is turned, and
/// reading the angles back from the rotation costs more than the rest of its layout.
float turnOf(const Transform& tr) {
    const glm::quat& q = tr.localRotation();
    if (q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return 0.0f;
    return tr.localEulerAngles().z;
}

glm::mat3 rotationScale(float degrees, glm::vec2 s) {
    if (degrees == 0.0f) {
        glm::mat3 m(1.0f);
        m[0][0] = s.x;
        m[1][1] = s.y;
        return m;
    }
    const float r = glm::radians(degrees);
    const float c = std::cos(r), sn = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * s.x, sn * s.x, 0.0f);
    m[1] = glm::vec3(-sn * s.y, c * s.y, 0.0f);
    return m;
}

/// Plain visuals never take pointer events themselves; the press goes to an object
/// further up that carries behaviour.
bool isVisualOnly(const Component& c) { return (widgetKindOf(c) & kWidgetVisualOnly) != 0; }

bool takesPointer(const GameObject& g) {
    for (auto& c : g.components())
        if (!isVisualOnly(*c) && c->isActiveAndEnabled()) return true;
    return false;
}

/// Calls fn on every active and enabled component of the object, tolerating handlers
/// that add, remove or destroy components (or the object) on the way.
template <class F> void deliver(ObjectId objectId, F&& fn) {
    auto* g = static_cast<GameObject*>(Object::resolve(objectId));
    if (!g || !g->activeInHierarchy() || g->destroyed()) return;
    std::vector<ObjectId> ids;
    ids.reserve(g->components().size());
    for (auto& c : g->components()) ids.push_back(c->id());
    for (ObjectId id : ids) {
        auto* c = static_cast<Component*>(Object::resolve(id));
        if (c && c->isActiveAndEnabled()) fn(*c);
    }
}

/// The canvas an object lays out as, if any: its first enabled canvas.
const Canvas* canvasOn(const GameObject& g) {
    for (auto& comp : g.components())
        if ((widgetKindOf(*comp) & kWidgetCanvas) && comp->enabled()) return static_cast<const Canvas*>(comp.get());
    return nullptr;
}

/// Whether the canvas lays out a screen of its own: it is its object's canvas and no
/// object above it holds one (a canvas within a canvas is laid out as a plain rect).
bool isRootCanvas(const Canvas& c) {
    const GameObject& g = c.gameObject();
    if (canvasOn(g) != &c) return false;
    for (const Transform* t = g.transform().parent(); t; t = t->parent())
        if (canvasOn(t->gameObject())) return false;
    return true;
}

} // namespace

void UiModule::attach(Engine& engine) {
    engine_ = &engine;
    // Canvases enabled before the module came.
    for (Scene* s : {&engine.persistentScene(), &engine.scene()})
        for (GameObject* g : s->allObjects())
            for (auto& comp : g->components())
                if ((widgetKindOf(*comp) & kWidgetCanvas) && comp->isActiveAndEnabled())
                    canvasEnabled(*static_cast<Canvas*>(comp.get()));
}

void UiModule::canvasEnabled(Canvas& c) {
    if (std::none_of(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& r) { return r.id() == c.id(); }))
        canvases_.emplace_back(&c);
    stale_ = true;
}

void UiModule::canvasDisabled(Canvas& c) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return r.id() == c.id(); });
    stale_ = true;
}

void UiModule::sceneLoading(Scene& scene) {
    (void)scene;
    fingers_.clear();
}

void UiModule::sceneUnloading(Scene& scene) {
    (void)scene;
    // The scene's widgets are about to go: nothing may point at them any more.
    fingers_.clear();
    drawList_.clear();
    hitList_.clear();
    laid_.clear();
    stale_ = true;
}

// ---- layout ---------------------------------------------------------------------------

void UiModule::layout() {
    if (!engine_) return;
    stale_ = false;
    for (auto& r : laid_)
        if (RectTransform* rt = r.get()) rt->laidOut_ = false;
    laid_.clear();
    drawList_.clear();
    hitList_.clear();

    placeCanvases();
    const glm::vec2 screen = engine_->input().screenSize();
    for (const Placed& p : placed_) layoutCanvas(*p.canvas, screen);
}

void UiModule::placeCanvases() {
    placed_.clear();
    paths_.clear();
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r.get(); });
    const Scene* scenes[] = {&engine_->persistentScene(), &engine_->scene()};
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.get();
        if (!c->isActiveAndEnabled() || !isRootCanvas(*c)) continue;
        const GameObject& g = c->gameObject();
        const auto rank =
            static_cast<std::size_t>(std::find(std::begin(scenes), std::end(scenes), g.scene()) - std::begin(scenes));
        if (rank == std::size(scenes)) continue; // a scene still being built, or none
        // Its place in the hierarchy: sibling indices from the scene's root down.
        const auto at = static_cast<std::uint32_t>(paths_.size());
        for (const Transform* t = &g.transform(); t; t = t->parent())
            paths_.push_back(static_cast<std::uint32_t>(t->siblingIndex()));
        std::reverse(paths_.begin() + at, paths_.end());
        placed_.push_back(
            {c, c->sortOrder, static_cast<int>(rank), at, static_cast<std::uint32_t>(paths_.size()) - at});
    }
    if (placed_.size() < 2) return;
    std::sort(placed_.begin(), placed_.end(), [this](const Placed& a, const Placed& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        if (a.sceneRank != b.sceneRank) return a.sceneRank < b.sceneRank;
        const auto pa = paths_.begin() + a.pathAt, pb = paths_.begin() + b.pathAt;
        return std::lexicographical_compare(pa, pa + a.pathSize, pb, pb + b.pathSize);
    });
}

void UiModule::layoutCanvas(Canvas& canvas, glm::vec2 screen) {
    const float s = std::max(canvas.scaleFor(screen), 1e-6f);
    canvas.scale_ = s;
    canvas.size_ = screen / s;

    // The canvas covers the screen; its own units have the origin at the screen centre.
    Frame f;
    f.size = canvas.size_;
    f.min = -canvas.size_ * 0.5f;
    f.toScreen[0] = glm::vec3(s, 0.0f, 0.0f);
    f.toScreen[1] = glm::vec3(0.0f, -s, 0.0f);
    f.toScreen[2] = glm::vec3(screen * 0.5f, 1.0f);
    visit(canvas.gameObject(), f, canvas, 1.0f, true, true);
}

void UiModule::visit(GameObject& g, const Frame& parent, Canvas& canvas, float alpha, bool blocks, bool isCanvas) {
    // One pass over the components finds the rect, the canvas groups, what draws and what
    // takes hits; the draw items get their rect and alpha once the pass has found them.
    RectTransform* rt = nullptr;
    const std::size_t drawnFrom = drawList_.size();
    bool hitTarget = false;
    for (auto& c : g.components()) {
        const std::uint8_t k = widgetKindOf(*c);
        if (!rt && (k & kWidgetRect)) rt = static_cast<RectTransform*>(c.get());
        if (k & kWidgetGroup) {
            auto* grp = static_cast<CanvasGroup*>(c.get());
            if (grp->enabled()) {
                alpha *= std::clamp(grp->alpha, 0.0f, 1.0f);
                blocks = blocks && grp->blocksRaycasts;
            }
        }
        if (!(k & (kWidgetImage | kWidgetText | kWidgetTouchArea)) || !c->isActiveAndEnabled()) continue;
        if (k & kWidgetImage) {
            auto* image = static_cast<Image*>(c.get());
            drawList_.push_back({&canvas, &g, nullptr, image, nullptr, 1.0f});
            hitTarget = hitTarget || image->raycastTarget;
        } else if (k & kWidgetText) {
            auto* text = static_cast<Text*>(c.get());
            drawList_.push_back({&canvas, &g, nullptr, nullptr, text, 1.0f});
            hitTarget = hitTarget || text->raycastTarget;
        }
        if (k & kWidgetTouchArea) hitTarget = hitTarget || static_cast<const TouchArea*>(c.get())->raycastTarget;
    }
    Frame own = parent;
    if (!rt) {
        // Nothing draws or takes hits without a rect.
        drawList_.erase(drawList_.begin() + static_cast<std::ptrdiff_t>(drawnFrom), drawList_.end());
    } else {
        if (isCanvas) {
            // The canvas's own rect is the screen, whatever the file says.
            rt->anchorMin = {0.0f, 0.0f};
            rt->anchorMax = {1.0f, 1.0f};
            rt->pivot = {0.5f, 0.5f};
            rt->anchoredPosition = {0.0f, 0.0f};
            rt->sizeDelta = {0.0f, 0.0f};
        } else {
            const glm::vec2 aMin = parent.min + rt->anchorMin * parent.size;
            const glm::vec2 aMax = parent.min + rt->anchorMax * parent.size;
            const glm::vec2 pivotAt = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
            const Transform& tr = g.transform();
            const glm::vec3 scale = tr.localScale();
            own.size = (aMax - aMin) + rt->sizeDelta;
            own.min = -rt->pivot * own.size;
            // Turned and scaled about the pivot, which sits at pivotAt in the parent.
            glm::mat3 local = rotationScale(turnOf(tr), {scale.x, scale.y});
            local[2] = glm::vec3(pivotAt, 1.0f);
            own.toScreen = parent.toScreen * local;
        }
        rt->rectSize_ = own.size;
        rt->rectMin_ = own.min;
        rt->toScreen_ = own.toScreen;
        rt->laidOut_ = true;
        laid_.emplace_back(rt);
        for (auto it = drawList_.begin() + static_cast<std::ptrdiff_t>(drawnFrom); it != drawList_.end(); ++it) {
            it->rect = rt;
            it->alpha = alpha;
        }
        if (blocks && hitTarget) hitList_.push_back({&g, rt});
    }
    // An object without a rect passes its parent's rect on to its children.
    for (Transform* ct : g.transform().children()) {
        GameObject& child = ct->gameObject();
        if (child.activeInHierarchy()) visit(child, own, canvas, alpha, blocks, false);
    }
}

void UiModule::render() { stale_ = true; }

// ---- hit-testing ----------------------------------------------------------------------

GameObject* UiModule::raycast(glm::vec2 screen, GameObject** hit) const {
    if (hit) *hit = nullptr;
    for (auto it = hitList_.rbegin(); it != hitList_.rend(); ++it) {
        if (!it->rect->containsScreenPoint(screen)) continue;
        GameObject* h = it->object;
        if (hit) *hit = h;
        for (GameObject* g = h; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
            if (takesPointer(*g)) return g;
            if (g->getComponent<Canvas>()) break;
        }
        return h;
    }
    return nullptr;
}

bool UiModule::fingerOnWidget(int fingerId) const {
    for (auto& f : fingers_)
        if (f.id == fingerId) return f.onWidget;
    return false;
}

// ---- pointer dispatch -----------------------------------------------------------------

UiModule::Finger* UiModule::finger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void UiModule::press(Finger& f, glm::vec2 pos) {
    GameObject* target = raycast(pos);
    f.target = target ? target->id() : ObjectId{};
    f.onWidget = target != nullptr;
    f.exited = false;
    f.downPos = pos;
    f.travel = 0.0f;
    const PointerEvent e{f.id, pos};
    if (target) deliver(f.target, [&](Component& c) { c.onPointerDown(e); });
}

void UiModule::release(Finger& f, glm::vec2 pos, bool cancelled) {
    const PointerEvent e{f.id, pos};
    if (f.target.valid()) {
        deliver(f.target, [&](Component& c) { c.onPointerUp(e); });
        GameObject* over = raycast(pos);
        if (!cancelled && over && over->id() == f.target) deliver(f.target, [&](Component& c) { c.onPointerClick(e); });
        if (!f.exited) deliver(f.target, [&](Component& c) { c.onPointerExit(e); });
        f.exited = true;
    }
    if (!f.onWidget && !cancelled && f.travel <= tapSlop && picker_) {
        if (GameObject* obj = picker_(pos)) deliver(obj->id(), [](Component& c) { c.onTap(); });
    }
}

void UiModule::processInput() {
    if (!engine_) return;
    layout();
    // A playing rewarded video covers the screen: nothing beneath it takes a touch.
    if (const AdService* ad = engine_->module<AdService>(); ad && ad->isPlayingVideo()) {
        fingers_.clear();
        return;
    }
    // Handlers may change the input (tests reset it); work on this frame's copy.
    const std::vector<Touch> touches = engine_->input().touches();

    // Fingers that vanished without an end (input reset) are dropped quietly.
    std::erase_if(fingers_, [&](const Finger& f) {
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == f.id; });
    });

    for (const Touch& t : touches) {
        Finger* f = finger(t.fingerId);
        if (!f) {
            // A finger seen for the first time goes down now, whatever its phase: a press
            // and release queued within one frame still makes a whole tap.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) {
                Finger tmp;
                tmp.id = t.fingerId;
                press(tmp, t.position);
                release(tmp, t.position, t.phase == TouchPhase::Cancelled);
                continue;
            }
            fingers_.push_back(Finger{});
            fingers_.back().id = t.fingerId;
            Finger copy = fingers_.back();
            press(copy, t.position);
            if (Finger* again = finger(t.fingerId)) *again = copy;
            continue;
        }
        Finger copy = *f;
        if (t.phase == TouchPhase::Began) {
            // The same finger id went down again before we saw it lift.
            release(copy, t.position, true);
            press(copy, t.position);
        } else {
            copy.travel = std::max(copy.travel, glm::distance(copy.downPos, t.position));
            if (copy.target.valid() && !copy.exited) {
                GameObject* over = raycast(t.position);
                if (!over || over->id() != copy.target) {
                    copy.exited = true;
                    const PointerEvent e{copy.id, t.position};
                    deliver(copy.target, [&](Component& c) { c.onPointerExit(e); });
                }
            }
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) {
                release(copy, t.position, t.phase == TouchPhase::Cancelled);
                std::erase_if(fingers_, [&](const Finger& x) { return x.id == copy.id; });
                continue;
            }
        }
        if (Finger* again = finger(t.fingerId)) *again = copy;
    }
}

// ---- scripted taps --------------------------------------------------------------------

bool UiModule::screenPointOf(GameObject& obj, glm::vec2& out) {
    layout();
    if (auto* rt = obj.getComponent<RectTransform>(); rt && rt->laidOut()) {
        out = rt->screenCenter();
        return true;
    }
    if (projector_) return projector_(obj, out);
    return false;
}

} // namespace eng
