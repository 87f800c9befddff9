#pragma once

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"

#include <string>
#include <vector>

namespace game {

class PathIndicatorTrigger;

/// The route of one parking spot: its gates in driving order. Only the next gate can be
/// passed; passing it opens the one after.
class PathIndicator : public eng::Component {
public:
    /// The current spot's route (a spot's objects wake when it becomes current).
    static inline eng::Ref<PathIndicator> staticscript;

    std::vector<eng::Ref<PathIndicatorTrigger>> script_pathArray;
    bool _isPathComplete = false;

    bool CheckIfAllPathSCrossed();
    /// Opens the gate with index `_nextPath` (a passed gate's name, "1", "2", ...).
    void ActivateNextPath(std::string _nextPath);

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(eng::TypeBuilder<PathIndicator>& t);
};

} // namespace game
