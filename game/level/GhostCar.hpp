#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Component.hpp"
#include "game/level/RunFile.hpp"

#include <optional>

namespace eng {
class CarModel;
}

namespace game {

/// A see-through car that drives the level's best run in time with the level's clock (the
/// run recorder's steps), so the player races their own best. It takes the shapes of the
/// car the run was driven with, and tows a see-through copy of the trailer's shapes when
/// the run was driven with one. It has no collider: it touches nothing, sets off no
/// trigger and no ray finds it. Shown when the level has a run on file and the ghost
/// setting ("opt_ghost") is on.
class GhostCar : public eng::Component {
public:
    eng::Color mc_ghost{0.55f, 0.85f, 1.0f, 0.45f}; ///< every part of the ghost takes this colour

    /// The ghost's car object, once built (null without a run or with the setting off).
    eng::GameObject* ghost() const { return ghost_.get(); }
    /// The ghost's trailer, once built (null when the run towed none).
    eng::GameObject* ghostTrailer() const { return trailer_.get(); }
    const std::optional<RunFile>& run() const { return run_; }

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<GhostCar>& t);

private:
    void build(eng::GameObject& playerCar);
    const eng::CarModel* shapeOf(eng::GameObject& playerCar) const;
    eng::GameObject* trailerShape() const;
    void buildTrailer(const eng::GameObject& shape);
    void paint(eng::GameObject& g) const;
    std::optional<RunFile> run_;
    eng::Ref<eng::GameObject> ghost_;
    eng::Ref<eng::GameObject> trailer_;
    bool tried_ = false;
};

} // namespace game
