/*
 * Takes one gate from closed to open to passed, with the enabled flag of its box collider as the
 * state. onEnable closes the gate, ActivatePathTrigger opens it, and onTriggerEnter shuts it
 * behind the player, tells the route and switches the object off. showPalette derives colour and
 * signs from that flag and the chosen palette, and update calls it again whenever
 * options::revision() differs from the one last shown.
 */
#include "game/level/PathIndicatorTrigger.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/Options.hpp"
#include "game/core/Palette.hpp"
#include "game/level/PathIndicator.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {

void PathIndicatorTrigger::reflect(eng::TypeBuilder<PathIndicatorTrigger>& t) {
    t.method<&PathIndicatorTrigger::ActivatePathTrigger>("ActivatePathTrigger")
        .method<&PathIndicatorTrigger::SetActivateProperties>("SetActivateProperties");
}

void PathIndicatorTrigger::onEnable() {
    mbox_col = gameObject().getComponent<eng::BoxCollider>();
    script_pathIndicator = gameObject().getComponentInParent<PathIndicator>();
    rend = gameObject().getComponent<eng::MeshRenderer>();
    // The colour is read once. On a later enable the material may already be green or carry a
    // palette colour, which would then be taken for the closed one.
    if (auto* r = rend.get(); r && !haveClosedColor_) {
        closedColor_ = r->getMaterial().getColor("_Color");
        haveClosedColor_ = true;
    }
    if (auto* col = mbox_col.get()) col->setEnabled(false); // a closed gate cannot be passed
    // With all bits set, the stored revision no longer matches, so the next update paints the gate
    // again.
    shown_ = ~std::uint64_t{0};
}

void PathIndicatorTrigger::start() {
    if (auto* r = rend.get()) r->getMaterial().setColor("_SpecColor", eng::Color(1.0f, 0.0f, 0.0f));
    showPalette();
}

void PathIndicatorTrigger::update() {
    if (shown_ != options::revision()) showPalette();
}

void PathIndicatorTrigger::onDisable() {
    // The signs hang under the gate's parent, so they do not vanish with the gate and must be
    // hidden here.
    if (eng::GameObject* m = marks_.get()) m->setActive(false);
}

bool PathIndicatorTrigger::isOpen() const {
    const eng::BoxCollider* col = mbox_col.get();
    return col && col->enabled();
}

void PathIndicatorTrigger::ActivatePathTrigger() {
    // The lookup covers a call that comes before onEnable has stored the collider. onEnable shuts
    // the collider again, so a gate stays open only if it is opened after being enabled.
    if (!mbox_col) mbox_col = gameObject().getComponent<eng::BoxCollider>();
    if (auto* col = mbox_col.get()) col->setEnabled(true);
    SetActivateProperties();
}

void PathIndicatorTrigger::SetActivateProperties() {
    if (!rend) rend = gameObject().getComponent<eng::MeshRenderer>();
    // showPalette has the last word: it replaces this green with the safe palette's colour, or
    // with the closed colour if the collider is still off.
    if (auto* r = rend.get()) r->getMaterial().setColor("_Color", eng::Color(0.0f, 1.0f, 0.0f));
    showPalette();
}

// The gate's colour and signs for the palette in use; the standard palette is the gate's
// own colour while closed and green once open.
void PathIndicatorTrigger::showPalette() {
    shown_ = options::revision();
    const bool safe = Palette::SafeChosen();
    const bool open = isOpen();
    if (eng::MeshRenderer* r = rend.get()) {
        if (safe)
            r->getMaterial().setColor("_Color",
                                      open ? Palette::colourBlindSafe().go : Palette::colourBlindSafe().notYet);
        else if (open) r->getMaterial().setColor("_Color", eng::Color(0.0f, 1.0f, 0.0f));
        else if (haveClosedColor_) r->getMaterial().setColor("_Color", closedColor_);
    }
    // Signs already built are hidden and kept, so a change back to the safe palette can reuse
    // them.
    if (!safe) {
        if (eng::GameObject* m = marks_.get()) m->setActive(false);
        return;
    }
    if (!marks_) buildMarks();
    eng::GameObject* m = marks_.get();
    if (!m) return;
    // The signs stand beside the gate, in its place and turn but not its flat scale.
    m->transform().setLocalPosition(transform().localPosition());
    m->transform().setLocalRotation(transform().localRotation());
    // As they are not children of the gate, the signs have to copy its active state.
    m->setActive(gameObject().activeInHierarchy());
    for (int side = 0; side < 2; ++side) {
        if (eng::GameObject* a = arrows_[side].get()) a->setActive(open);
        if (eng::GameObject* c = crosses_[side].get()) c->setActive(!open);
        if (eng::MeshRenderer* b = boards_[side].get())
            b->material.color = open ? Palette::colourBlindSafe().go : Palette::colourBlindSafe().notYet;
    }
}

namespace {
// Adds a child block whose place, turn about Z in degrees and size are in the parent's local
// space. Being unlit, it shows its colour whatever the scene's lighting.
eng::MeshRenderer& block(eng::GameObject& parent, const char* name, glm::vec3 pos, glm::vec3 size, float turnZ,
                         eng::Color color) {
    auto& g = parent.scene()->createObject(name, &parent.transform());
    g.transform().setLocalPosition(pos);
    g.transform().setLocalEulerAngles({0.0f, 0.0f, turnZ});
    g.transform().setLocalScale(size);
    auto& r = g.addComponent<eng::MeshRenderer>();
    r.material.color = color;
    r.material.unlit = true;
    return r;
}
} // namespace

// Two signs, one past each end of the gate, facing the car that comes to it: a post, a
// board in the gate's colour and a white arrow (pointing on) or cross.
void PathIndicatorTrigger::buildMarks() {
    // Sharing the gate's parent lets showPalette copy the gate's local position and rotation
    // unchanged.
    eng::Transform* parent = transform().parent();
    auto& root = gameObject().scene()->createObject(gameObject().name() + " signs", parent);
    marks_ = &root;
    // Half the gate's width plus 0.45, counting the gate as one unit wide before scaling: a scale
    // of 4 puts the signs at x = -2.45 and 2.45.
    const float half = transform().localScale().x * 0.5f + 0.45f;
    const eng::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (int side = 0; side < 2; ++side) {
        auto& sign = root.scene()->createObject(side == 0 ? "Left" : "Right", &root.transform());
        sign.transform().setLocalPosition({side == 0 ? -half : half, 0.0f, 0.0f});
        block(sign, "Post", {0.0f, 0.75f, 0.0f}, {0.1f, 1.5f, 0.1f}, 0.0f, {0.85f, 0.85f, 0.85f, 1.0f});
        boards_[side] = &block(sign, "Board", {0.0f, 1.85f, 0.0f}, {1.1f, 1.1f, 0.08f}, 0.0f, white);
        auto& arrow = root.scene()->createObject("Arrow", &sign.transform());
        // The symbols sit just in front of the board: its face is at z = -0.04, and strokes 0.03
        // thick around -0.06 reach from -0.075 to -0.045.
        arrow.transform().setLocalPosition({0.0f, 1.85f, -0.06f});
        block(arrow, "Shaft", {0.0f, -0.1f, 0.0f}, {0.16f, 0.62f, 0.03f}, 0.0f, white);
        // The two head strokes lean inwards by 45 degrees and meet near x = 0 above the shaft,
        // which makes the tip.
        block(arrow, "HeadLeft", {-0.12f, 0.13f, 0.0f}, {0.16f, 0.44f, 0.03f}, -45.0f, white);
        block(arrow, "HeadRight", {0.12f, 0.13f, 0.0f}, {0.16f, 0.44f, 0.03f}, 45.0f, white);
        arrows_[side] = &arrow;
        auto& cross = root.scene()->createObject("Cross", &sign.transform());
        cross.transform().setLocalPosition({0.0f, 1.85f, -0.06f});
        block(cross, "Bar1", {0.0f, 0.0f, 0.0f}, {0.16f, 0.85f, 0.03f}, 45.0f, white);
        block(cross, "Bar2", {0.0f, 0.0f, 0.0f}, {0.16f, 0.85f, 0.03f}, -45.0f, white);
        crosses_[side] = &cross;
    }
}

void PathIndicatorTrigger::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    eng::BoxCollider* col = mbox_col.get();
    if (!col || !col->enabled()) return; // only an open gate is passed
    // The collider goes off first, so a further contact finds the gate closed and cannot open the
    // next one again.
    col->setEnabled(false);
    if (auto* route = script_pathIndicator.get()) route->ActivateNextPath(gameObject().name());
    // This is what marks the gate as passed, since CheckIfAllPathSCrossed looks at active gate
    // objects.
    gameObject().setActive(false);
}

} // namespace game
