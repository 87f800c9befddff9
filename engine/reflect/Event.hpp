#pragma once

#include "engine/reflect/Value.hpp"
#include "engine/scene/Object.hpp"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class GameObject;

/// One wired call of a scene event: a target object, a component type on it, a method
/// and an optional argument (a button's click calls UIInputHandler.InputRecieved "Play").
struct PersistentCall {
    Ref<GameObject> target;
    std::string component; ///< type name; empty = every component of the target that has the method
    std::string method;
    Arg argument;
    bool dynamic = false; ///< pass the value the event is raised with instead of `argument`
};

/// A list of persistent calls stored in a component field and raised by the component.
class Event {
public:
    std::vector<PersistentCall> calls;                      ///< wired in the scene file
    std::vector<std::function<void(const Arg&)>> listeners; ///< added from code

    /// Calls each wired method in order, then each listener. A call whose target is gone,
    /// or whose method is not found, is logged and skipped.
    void invoke(const Arg& value = {}) const;
    void addListener(std::function<void(const Arg&)> fn) { listeners.push_back(std::move(fn)); }
    bool empty() const { return calls.empty() && listeners.empty(); }
    /// True if any call passes this string argument.
    bool sendsString(const std::string& s) const;
};

} // namespace eng
