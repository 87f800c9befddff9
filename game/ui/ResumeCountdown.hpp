#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>

namespace eng {
class Text;
}

namespace game {

/// Suspends a level while the window is away: when it loses focus (or is minimised)
/// during play the game's clock is held (countdown, physics, tweens, delayed calls), the
/// pause panel shows at once and the save is written. Unlike the "Pause" command, nothing
/// runs behind that panel. Choosing Resume then counts 3-2-1 on real time over the still
/// scene before the clock runs again and the car is the player's.
class ResumeCountdown : public eng::Component {
public:
    static inline eng::Ref<ResumeCountdown> Instance;

    eng::Ref<eng::GameObject> mg_count; ///< the count's overlay, switched on while it runs
    eng::Ref<eng::Text> mtext_count;    ///< its digit
    float mf_stepSeconds = 1.0f;        ///< real seconds each number shows

    /// Suspends now (what a focus loss during play does).
    void Suspend();
    /// The dispatcher's "Resume" and "Pause" while suspended: true when this took the
    /// command. Resume on the suspended panel starts the count; Pause during the count
    /// brings the panel back.
    bool Intercepts(const std::string& _command);

    bool suspended() const { return suspended_; }
    bool counting() const { return counting_; }
    /// The number showing (3, 2, 1), 0 when not counting.
    int shownNumber() const;

    void onEnable() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<ResumeCountdown>& t);

private:
    bool inPlay() const;
    void beginCount();
    void backToPanel();
    void finish();
    void release();
    void showNumber();

    bool suspended_ = false;
    bool counting_ = false;
    double left_ = 0.0; ///< real seconds of the count still to run
};

} // namespace game
