#include "game/core/KeyCommands.hpp"

#include "engine/input/Input.hpp"
#include "engine/reflect/Event.hpp"
#include "engine/render/Gui.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/services/AdService.hpp"
#include "engine/support/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FocusNavigator.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SwipeCarousel.hpp"
#include "engine/ui/UiModule.hpp"
#include "game/core/StaticVariables.hpp"
#include "game/core/UIInputHandler.hpp"
#include "game/frontend/LevelCarousel.hpp"
#include "game/frontend/MenuManager_New.hpp"
#include "game/ui/ResumeCountdown.hpp"
#include "game/ui/UIHandler.hpp"
#include "game/vehicle/CameraHandler.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace game {

namespace {

/// A resume's panel leaves over 1.25 s; Escape in that time does not resume again.
constexpr double kResumeSettle = 1.25;

bool active(const eng::Ref<eng::GameObject>& g) { return g && g->activeInHierarchy(); }

/// The key a command's button shows while a keyboard or a pad was used last, when that key
/// sends that command now.
struct Hint {
    const char* command;
    eng::Key key;
    const char* keyName;
    const char* padName;
};
constexpr std::array kHints{
    Hint{"Pause", eng::Key::Escape, "Esc", "Start"},    Hint{"Resume", eng::Key::Escape, "Esc", "Start"},
    Hint{"CarBack", eng::Key::Escape, "Esc", "B"},      Hint{"LevelBack", eng::Key::Escape, "Esc", "B"},
    Hint{"MenuHome", eng::Key::Escape, "Esc", "B"},     Hint{"PrevCar", eng::Key::Left, "Left", "Left"},
    Hint{"NextCar", eng::Key::Right, "Right", "Right"},
};

} // namespace

void KeyCommands::reflect(eng::TypeBuilder<KeyCommands>& t) { (void)t; }

std::optional<std::string> KeyCommands::inLevel(bool back) const {
    const UIHandler* ui = UIHandler::staticscript.get();
    if (!ui) return std::nullopt;
    if (const ResumeCountdown* count = ResumeCountdown::Instance.get(); count && count->suspended()) {
        if (count->counting()) return back ? std::nullopt : std::optional<std::string>("Pause");
        return "Resume";
    }
    const double now = engine().time().unscaledTime;
    const bool settling = resumedAt_ >= 0.0 && now - resumedAt_ < kResumeSettle;
    if (active(ui->mg_pauseUI) && !active(ui->mg_playArea)) {
        if (settling) return std::nullopt;
        return "Resume";
    }
    if (!back && active(ui->mg_playArea) && StaticVariables::enum_GameState == e_GameState::Gameplay) return "Pause";
    return std::nullopt;
}

std::optional<std::string> KeyCommands::CommandFor(eng::Key key) const {
    const bool showroom = CameraHandler::staticscript.get() != nullptr;
    const bool carousel = LevelCarousel::Instance.get() != nullptr;
    if (key == eng::Key::Escape || key == eng::Key::Backspace) {
        const bool back = key == eng::Key::Backspace;
        if (UIHandler::staticscript) return inLevel(back);
        if (showroom) return "CarBack";
        if (carousel) return "LevelBack";
        if (const MenuManager_New* menu = MenuManager_New::staticscript.get()) {
            // The about panel lies over the settings: it closes first.
            if (menu->b_about) return "About";
            if (StaticVariables::enum_MenuState == e_MenuState::Settings) return "MenuHome";
        }
        return std::nullopt;
    }
    if (showroom && key == eng::Key::Left) return "PrevCar";
    if (showroom && key == eng::Key::Right) return "NextCar";
    return std::nullopt;
}

void KeyCommands::send(const std::string& command) {
    UIInputHandler* dispatcher = gameObject().getComponent<UIInputHandler>();
    if (!dispatcher) {
        eng::logWarning("key command \"{}\" ignored: no UIInputHandler beside the key commands", command);
        return;
    }
    if (command == "Resume") resumedAt_ = engine().time().unscaledTime;
    dispatcher->InputRecieved(command);
}

void KeyCommands::update() {
    eng::Engine& e = engine();
    const eng::Input& in = e.input();
    const UIHandler* ui = UIHandler::staticscript.get();
    const bool carousel = LevelCarousel::Instance.get() != nullptr;
    const bool paging = CameraHandler::staticscript.get() != nullptr || carousel;
    if (eng::FocusNavigator* nav = eng::FocusNavigator::of(e)) {
        // While the car is driven the arrows, Space and Enter are the car's; before the start
        // (the tutorial's pages) and behind a pop-up the ring reaches their buttons.
        const bool driving = ui && active(ui->mg_playArea) && StaticVariables::enum_GameState == e_GameState::Gameplay;
        nav->setEnabled(!driving);
        nav->setHorizontalMoves(!paging);
    }
    // A rewarded video covers the screen and takes Escape for itself (it may have closed
    // on it earlier in this frame).
    const eng::AdService* ads = e.module<eng::AdService>();
    const bool video = ads && ads->isPlayingVideo();
    const bool videoBefore = std::exchange(videoPlaying_, video);
    if (video || videoBefore) return;
    for (eng::Key key : {eng::Key::Escape, eng::Key::Backspace, eng::Key::Left, eng::Key::Right}) {
        if (!in.getKeyDown(key)) continue;
        if (auto command = CommandFor(key)) send(*command);
    }
    // The carousel has no buttons for paging; the keys move it as a swipe would.
    if (carousel && StaticVariables::enum_MenuState != e_MenuState::None) {
        eng::SwipeCarousel* swipe = LevelCarousel::Instance->swipe.get();
        const int step = (in.getKeyDown(eng::Key::Right) ? 1 : 0) - (in.getKeyDown(eng::Key::Left) ? 1 : 0);
        if (swipe && step != 0) swipe->setCurrentIndex(std::clamp(swipe->currentIndex + step, 0, swipe->maxIndex));
    }
}

// Each button that a key stands for gets the key's name at its top-right corner.
void KeyCommands::onGui() {
    const eng::InputDevice device = engine().input().lastDevice();
    if (device == eng::InputDevice::Pointer) return;
    const bool pad = device == eng::InputDevice::Gamepad;
    const eng::Color colour{1.0f, 0.85f, 0.15f, 1.0f};
    eng::UiModule* ui = engine().module<eng::UiModule>();
    if (!ui) return;
    const glm::vec2 screen = engine().input().screenSize();
    const eng::Button* last = nullptr;
    for (const eng::UiDrawItem& item : ui->drawList()) {
        const eng::Button* b = item.object ? item.object->getComponent<eng::Button>() : nullptr;
        if (!b || b == last || !b->isActiveAndEnabled() || item.alpha <= 0.01f) continue;
        last = b;
        const eng::Rect r = item.rect->screenRect();
        if (r.width < 8.0f) continue; // popped away
        for (const Hint& h : kHints) {
            if (!b->onClick.sendsString(h.command)) continue;
            if (CommandFor(h.key) != std::optional<std::string>(h.command)) break; // that key does not do it now
            const std::string text = pad ? h.padName : h.keyName;
            // At the button's top-right corner, kept on the screen.
            const float w = 12.0f + 10.0f * static_cast<float>(text.size());
            const float x = std::clamp(r.x + r.width - w + 6.0f, 2.0f, screen.x - w - 2.0f);
            const float y = std::clamp(r.y - 12.0f, 2.0f, screen.y - 28.0f);
            eng::gui::box(x, y, w, 26.0f, {0.0f, 0.0f, 0.0f, 0.7f});
            eng::gui::label(x + 6.0f, y + 2.0f, text, colour, 18.0f);
            break;
        }
    }
}

} // namespace game
