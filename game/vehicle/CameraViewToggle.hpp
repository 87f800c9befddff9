#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <cstdint>

namespace eng {
class ChaseCamera;
class Text;
} // namespace eng

namespace game {

/// The camera view button of the HUD (and the key C while the button shows): switches
/// between the chase view and the high top-down view for the final approach. The choice
/// is saved and every level starts in it.
class CameraViewToggle : public eng::Component {
public:
    eng::Ref<eng::ChaseCamera> script_chaseCamera; ///< the level's chase camera; found when empty
    eng::Ref<eng::Text> mtext_label;               ///< names the view in use
    bool mb_topDown = false;

    /// The saved view: 0 the chase view, 1 the top-down view.
    static constexpr const char* kPrefKey = "opt_cameraView";
    static constexpr const char* kChaseLabel = "CHASE";
    static constexpr const char* kTopDownLabel = "TOP";

    void ToggleView();
    void SetTopDown(bool _on);

    void start() override;
    void update() override;

    static void reflect(eng::TypeBuilder<CameraViewToggle>& t);

private:
    void show(bool instantly);
    std::uint64_t seen_ = 0; ///< the settings revision last looked at
};

} // namespace game
