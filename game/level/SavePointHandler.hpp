#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

namespace game {

/// Remembers the last save point the car passed, so a resume after a crash puts the car
/// back there. One per gameplay scene.
class SavePointHandler : public eng::Component {
public:
    static inline eng::Ref<SavePointHandler> _instance;

    eng::Ref<eng::Transform> LastSavePointTransform; ///< empty until the first save point
    /// Set in the scene only; when set, a resume leaves the car where it is.
    eng::Ref<eng::Transform> LastSavePointTransformTrailer;

    void awake() override;

    static void reflect(eng::TypeBuilder<SavePointHandler>& t);
};

} // namespace game
