#include "game/core/LoadingPage.hpp"

#include "engine/io/Content.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/StaticVariables.hpp"

namespace game {

void LoadingPage::reflect(eng::TypeBuilder<LoadingPage>& t) {
    t.field("_progressBar", &LoadingPage::_progressBar, eng::required)
        .field("_LoadingText", &LoadingPage::_LoadingText);
}

void LoadingPage::start() {
    if (eng::Image* bar = _progressBar.get()) bar->fillAmount = 0.0f;
    startSequence(ChangeSceneWithDelay(kDelay));
}

eng::Sequence LoadingPage::ChangeSceneWithDelay(float delay) {
    co_await eng::wait(delay);
    std::string target = StaticVariables::sv_sLoadScene;
    // A target that cannot be loaded would leave the player here for ever: go to the menu.
    if (target.empty() || engine().content().buildIndexOf(target) < 0) {
        eng::logError("loading screen: no scene \"{}\" in the build; going to {}", target, kFallbackScene);
        target = kFallbackScene;
    }
    _AsyncProcess = engine().loadSceneAsync(target);
    if (_AsyncProcess) _AsyncProcess->allowSceneActivation = true;
}

void LoadingPage::update() {
    if (!_AsyncProcess) return;
    if (_AsyncProcess->failed && _AsyncProcess->sceneName != kFallbackScene) {
        // A broken scene file: the failure is logged by the engine; the menu is the way on.
        eng::logError("loading screen: \"{}\" failed to load; going to {}", _AsyncProcess->sceneName, kFallbackScene);
        _AsyncProcess = engine().loadSceneAsync(kFallbackScene);
        return;
    }
    if (eng::Image* bar = _progressBar.get()) bar->fillAmount = _AsyncProcess->progress / 0.9f;
    if (eng::Text* caption = _LoadingText.get()) caption->text = "loading... ";
}

} // namespace game
