#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"

#include <cstdint>

namespace eng {
class BoxCollider;
class MeshRenderer;
} // namespace eng

namespace game {

class PathIndicator;

/// One gate of a route: closed (its trigger off) until the gate before it is passed. With
/// the colour-blind-safe palette it shows open and closed in sky blue and orange, with a
/// sign at each end: an arrow on the open gate, a cross on closed ones.
class PathIndicatorTrigger : public eng::Component {
public:
    eng::Ref<PathIndicator> script_pathIndicator;
    eng::Ref<eng::MeshRenderer> rend;
    eng::Ref<eng::BoxCollider> mbox_col;

    void ActivatePathTrigger();
    void SetActivateProperties();

    bool isOpen() const;
    /// The signs at the gate's ends, or nullptr while none were needed yet.
    eng::GameObject* marks() const { return marks_.get(); }

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onTriggerEnter(eng::Collider& other) override;

    static void reflect(eng::TypeBuilder<PathIndicatorTrigger>& t);

private:
    void showPalette();
    void buildMarks();
    eng::Ref<eng::GameObject> marks_;
    eng::Ref<eng::GameObject> arrows_[2];
    eng::Ref<eng::GameObject> crosses_[2];
    eng::Ref<eng::MeshRenderer> boards_[2];
    eng::Color closedColor_; ///< the gate's own colour while closed
    bool haveClosedColor_ = false;
    std::uint64_t shown_ = ~std::uint64_t{0}; ///< the settings revision last shown
};

} // namespace game
