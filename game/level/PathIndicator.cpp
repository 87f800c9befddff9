/*
 * Opens the gates of a route one after the other. start opens the first gate; a gate that is
 * passed calls ActivateNextPath with its own object name, which is read as the index of the gate
 * to open next, and then switches its object off. CheckIfAllPathSCrossed takes the route as done
 * once no gate object is active in the hierarchy.
 */
#include "game/level/PathIndicator.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/support/Log.hpp"
#include "game/level/PathIndicatorTrigger.hpp"

#include <charconv>

namespace game {

void PathIndicator::reflect(eng::TypeBuilder<PathIndicator>& t) {
    t.field("script_pathArray", &PathIndicator::script_pathArray, eng::required)
        .field("_isPathComplete", &PathIndicator::_isPathComplete)
        .method<&PathIndicator::CheckIfAllPathSCrossed>("CheckIfAllPathSCrossed")
        .method<&PathIndicator::ActivateNextPath>("ActivateNextPath");
}

void PathIndicator::awake() {
    if (!staticscript) staticscript = this;
}

void PathIndicator::onDisable() {
    if (staticscript.get() == this) staticscript.reset();
}

void PathIndicator::start() {
    if (script_pathArray.empty()) {
        eng::logWarning("Route \"{}\" has no gates", gameObject().path());
        return;
    }
    if (auto* first = script_pathArray.front().get()) first->ActivatePathTrigger();
}

void PathIndicator::update() {
    // Development aid: X logs the route state.
    if (engine().input().getKeyDown(eng::Key::X)) eng::logInfo("Path: {}", CheckIfAllPathSCrossed() ? "True" : "False");
}

bool PathIndicator::CheckIfAllPathSCrossed() {
    // A null entry counts as passed. An empty route skips the loop and returns _isPathComplete as
    // it stands.
    for (const auto& gate : script_pathArray) {
        if (gate && gate->gameObject().activeInHierarchy()) {
            _isPathComplete = false;
            return false;
        }
        _isPathComplete = true;
    }
    return _isPathComplete;
}

void PathIndicator::ActivateNextPath(std::string _nextPath) {
    int k = -1;
    const char* end = _nextPath.data() + _nextPath.size();
    // The whole name must be a number: "2" gives 2, while "2b" stops early and is refused, as are
    // "-1" and an empty name.
    auto [ptr, ec] = std::from_chars(_nextPath.data(), end, k);
    if (ec != std::errc() || ptr != end || k < 0) {
        eng::logWarning("Route \"{}\": gate name \"{}\" is not a number", gameObject().path(), _nextPath);
        return;
    }
    // In a route of three gates the name "3" lies past the end, so nothing opens and nothing is
    // logged.
    if (static_cast<std::size_t>(k) < script_pathArray.size())
        if (auto* gate = script_pathArray[static_cast<std::size_t>(k)].get()) gate->ActivatePathTrigger();
}

} // namespace game
