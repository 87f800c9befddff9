#include "game/ui/WinBestTime.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/level/BestTimes.hpp"
#include "game/level/RunRecorder.hpp"

namespace game {

void WinBestTime::reflect(eng::TypeBuilder<WinBestTime>& t) {
    t.field("mtext_best", &WinBestTime::mtext_best)
        .field("mg_newBest", &WinBestTime::mg_newBest)
        .field("mf_newBestDelay", &WinBestTime::mf_newBestDelay);
}

void WinBestTime::onEnable() {
    const RunRecorder* recorder = RunRecorder::staticscript.get();
    const auto* result = recorder && recorder->result() ? &*recorder->result() : nullptr;
    // Without a timed run (a win before the start) the stored best still shows; a scene
    // that keeps no runs at all shows none.
    std::optional<int> best;
    if (result) best = result->bestMs;
    else if (recorder) best = BestTimes::Read(recorder->RunLevel());
    if (eng::Text* text = mtext_best.get()) {
        text->gameObject().setActive(best.has_value());
        if (best) text->text = BestTimes::Label(best.value_or(0));
    }
    eng::GameObject* badge = mg_newBest.get();
    if (!badge) return;
    eng::tween::kill(badge->transform());
    badge->transform().setLocalScale(glm::vec3(0.0f));
    const bool fresh = result && result->newBest;
    badge->setActive(fresh);
    if (fresh)
        eng::tween::scale(badge->transform(), glm::vec3(1.0f), 0.4f)
            .setDelay(mf_newBestDelay)
            .setEase(eng::Ease::OutBack);
}

} // namespace game
