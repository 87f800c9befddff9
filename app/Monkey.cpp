// The monkey player. Each action is drawn from the seeded generator when the previous one
// ends: a tap on a reachable button (most often, so the run keeps moving from screen to
// screen), a tap or a drag anywhere, a quick sideways swipe, one or two keys held, a pause,
// or, now and then in a level, a stint of the autopilot at the wheel; rarely, when nothing
// else owns the screen's size, it turns the screen between landscape and portrait. A finger that goes down always comes
// up and a key pressed is always released, whatever the scene does in between. The stuck watch counts the reachable
// buttons a few times a second: a button counts when the topmost widget at its centre takes its press.
#include "app/Monkey.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/support/Log.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiModule.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace app {
namespace {

constexpr int kFinger = 0;
constexpr int kButtonRecount = 15; // frames between counts of the reachable buttons

constexpr std::array kKeys = {eng::Key::Up, eng::Key::Down, eng::Key::Left,   eng::Key::Right, eng::Key::W,
                              eng::Key::A,  eng::Key::S,    eng::Key::D,      eng::Key::Space, eng::Key::Escape,
                              eng::Key::P,  eng::Key::X,    eng::Key::Return, eng::Key::Num1,  eng::Key::Num2};

constexpr const char* kKindNames[] = {
    "button taps", "taps", "drags", "swipes", "keys held", "pauses", "autopilot stints", "turns of the screen"};

std::vector<eng::GameObject*> everyObject(eng::Engine& e) {
    auto all = e.persistentScene().allObjects();
    auto more = e.scene().allObjects();
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

} // namespace

Monkey::Monkey(std::uint64_t seed, Hooks hooks) : rng_(seed), hooks_(std::move(hooks)) {}

int Monkey::between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
double Monkey::uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

glm::vec2 Monkey::anywhere(eng::Engine& e) {
    const glm::vec2 size = e.input().screenSize();
    return {static_cast<float>(uniform(0.0, size.x)), static_cast<float>(uniform(0.0, size.y))};
}

std::vector<Monkey::Target> Monkey::reachableButtons(eng::Engine& e) const {
    std::vector<Target> out;
    eng::UiModule* ui = e.module<eng::UiModule>();
    if (!ui) return out;
    ui->layout();
    const glm::vec2 size = e.input().screenSize();
    for (eng::GameObject* g : everyObject(e)) {
        if (!g->activeInHierarchy()) continue;
        auto* button = g->getComponent<eng::Selectable>();
        if (!button || !button->isInteractable()) continue;
        glm::vec2 at;
        if (!ui->screenPointOf(*g, at)) continue;
        if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y) continue;
        if (ui->raycast(at) != g) continue; // covered by another widget
        out.push_back({g, at});
    }
    return out;
}

void Monkey::start(eng::Engine& e) {
    eng::Input& in = e.input();
    const glm::vec2 size = in.screenSize();
    // Weights out of 100: button taps first, so the run keeps travelling between screens.
    const int roll = between(0, 99);
    Kind kind = roll < 45   ? Kind::TapButton
                : roll < 53 ? Kind::TapAnywhere
                : roll < 66 ? Kind::Drag
                : roll < 74 ? Kind::Swipe
                : roll < 92 ? Kind::HoldKey
                            : Kind::Idle;
    // Now and then, in the middle of a level, the autopilot drives for a while: random
    // fingers hardly ever park, and the win panel, the coins and the next level are
    // screens too.
    if (hooks_.autopilot && hooks_.gameState && between(0, 39) == 0 && hooks_.gameState() == "Gameplay")
        kind = Kind::Autopilot;
    else if (hooks_.canTurn && between(0, 99) == 0) kind = Kind::Turn;
    std::vector<Target> buttons;
    if (kind == Kind::TapButton) {
        buttons = reachableButtons(e);
        if (buttons.empty()) kind = Kind::TapAnywhere;
    }
    action_ = Action{};
    action_.kind = kind;
    switch (kind) {
    case Kind::TapButton: {
        const Target& t = buttons[static_cast<std::size_t>(between(0, static_cast<int>(buttons.size()) - 1))];
        action_.from = action_.to = t.at;
        // Mostly a quick tap; now and then a long press (pedals, the steering wheel).
        action_.frames = between(0, 4) == 0 ? between(20, 150) : between(1, 6);
        describe_ = fmt::format("tap on {} ({} frames)", t.object->path(), action_.frames);
        in.queueTouchDown(kFinger, action_.from);
        break;
    }
    case Kind::TapAnywhere:
        action_.from = action_.to = anywhere(e);
        action_.frames = between(1, 6);
        describe_ = fmt::format("tap at ({:.0f}, {:.0f})", action_.from.x, action_.from.y);
        in.queueTouchDown(kFinger, action_.from);
        break;
    case Kind::Drag:
        action_.from = anywhere(e);
        action_.to = anywhere(e);
        action_.frames = between(8, 120);
        describe_ = fmt::format("drag from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", action_.from.x, action_.from.y,
                                action_.to.x, action_.to.y);
        in.queueTouchDown(kFinger, action_.from);
        break;
    case Kind::Swipe: {
        const float y = static_cast<float>(uniform(0.3, 0.7)) * size.y;
        const bool left = between(0, 1) == 0;
        action_.from = {(left ? 0.8f : 0.2f) * size.x, y};
        action_.to = {(left ? 0.2f : 0.8f) * size.x, y};
        action_.frames = between(4, 14);
        describe_ = fmt::format("swipe {}", left ? "left" : "right");
        in.queueTouchDown(kFinger, action_.from);
        break;
    }
    case Kind::HoldKey:
        action_.key = kKeys[static_cast<std::size_t>(between(0, static_cast<int>(kKeys.size()) - 1))];
        if (between(0, 2) == 0)
            action_.key2 = kKeys[static_cast<std::size_t>(between(0, static_cast<int>(kKeys.size()) - 1))];
        action_.frames = between(3, 200);
        describe_ = fmt::format("hold {}{}{} ({} frames)", eng::keyName(action_.key),
                                action_.key2 != eng::Key::Unknown ? "+" : "",
                                action_.key2 != eng::Key::Unknown ? eng::keyName(action_.key2) : "", action_.frames);
        in.queueKey(action_.key, true);
        if (action_.key2 != eng::Key::Unknown) in.queueKey(action_.key2, true);
        break;
    case Kind::Autopilot:
        action_.frames = between(20, 90) * 60;
        describe_ = fmt::format("autopilot for {} frames", action_.frames);
        hooks_.autopilot(true);
        break;
    case Kind::Turn:
        in.setScreenSize({size.y, size.x});
        action_.frames = 1;
        describe_ = fmt::format("turn the screen to {:.0f}x{:.0f}", size.y, size.x);
        break;
    case Kind::Idle:
    case Kind::Count:
        action_.frames = between(6, 240);
        describe_ = fmt::format("wait {} frames", action_.frames);
        break;
    }
    ++counts_[static_cast<int>(kind)];
    busy_ = true;
}

void Monkey::finish(eng::Engine& e) {
    eng::Input& in = e.input();
    switch (action_.kind) {
    case Kind::TapButton:
    case Kind::TapAnywhere:
    case Kind::Drag:
    case Kind::Swipe: in.queueTouchUp(kFinger, action_.to); break;
    case Kind::HoldKey:
        in.queueKey(action_.key, false);
        if (action_.key2 != eng::Key::Unknown) in.queueKey(action_.key2, false);
        break;
    case Kind::Autopilot: hooks_.autopilot(false); break;
    default: break;
    }
    busy_ = false;
}

void Monkey::tick(eng::Engine& e) {
    if (!busy_) {
        start(e);
        return;
    }
    if (++action_.frame >= action_.frames) {
        finish(e);
        return;
    }
    if (action_.kind == Kind::Drag || action_.kind == Kind::Swipe) {
        const float t = static_cast<float>(action_.frame) / static_cast<float>(action_.frames);
        e.input().queueTouchMove(kFinger, action_.from + (action_.to - action_.from) * t);
    }
}

bool Monkey::watch(eng::Engine& e) {
    if (!failure_.empty()) return false;
    const double dt = e.time().unscaledDeltaTime;
    const std::string& scene = e.scene().name();
    if (scene != scene_) {
        scene_ = scene;
        ++sceneVisits_[scene];
    }
    sceneSeconds_[scene] += dt;
    const std::string menu = hooks_.menuState ? hooks_.menuState() : std::string();
    menuStateSeconds_[menu] += dt;

    const eng::TweenModule* tweens = eng::TweenModule::of(e);
    const bool moving = tweens && tweens->endingCount() > 0;
    if (--untilCount_ <= 0) {
        buttonsSeen_ = static_cast<int>(reachableButtons(e).size());
        untilCount_ = kButtonRecount;
    }
    idleFor_ = moving || buttonsSeen_ > 0 ? 0.0 : idleFor_ + dt;
    lockedFor_ = moving || menu != "None" ? 0.0 : lockedFor_ + dt;

    std::string why;
    if (idleFor_ >= kStuckAfter)
        why = fmt::format("no button a finger can reach and nothing in motion for {:.0f} s", kStuckAfter);
    else if (lockedFor_ >= kStuckAfter)
        why =
            fmt::format("the menu state None (every command ignored) for {:.0f} s with nothing in motion", kStuckAfter);
    if (why.empty()) return true;
    failure_ = fmt::format("monkey: stuck at {:.2f} s in scene \"{}\": {} (menu state {}, game state {}); "
                           "last action: {}",
                           e.time().unscaledTime, scene, why, menu,
                           hooks_.gameState ? hooks_.gameState() : std::string("?"), describe_);
    eng::logError("{}", failure_);
    return false;
}

std::string Monkey::summary() const {
    std::string out = "actions:";
    static_assert(std::size(kKindNames) == static_cast<std::size_t>(Kind::Count), "a name for every kind");
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k)
        out += fmt::format("{} {} {}", k ? "," : "", counts_[k], kKindNames[k]);
    out += "\nscreens:";
    bool first = true;
    for (const auto& [scene, seconds] : sceneSeconds_) {
        const auto visits = sceneVisits_.find(scene);
        out += fmt::format("{} {} {:.0f} s in {} visits", first ? "" : ",", scene, seconds,
                           visits == sceneVisits_.end() ? 0 : visits->second);
        first = false;
    }
    out += "\nmenu states:";
    first = true;
    for (const auto& [state, seconds] : menuStateSeconds_) {
        out += fmt::format("{} {} {:.0f} s", first ? "" : ",", state.empty() ? "?" : state, seconds);
        first = false;
    }
    return out;
}

} // namespace app
