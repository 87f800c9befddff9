#pragma once

#include "engine/scene/Object.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace eng {

class Component;

/// Delayed calls of a component's method, by registered name or by member pointer, on
/// scaled game time. A call holds the component's id, never a pointer: it fires while
/// the object is inactive and never after the component is destroyed.
class Scheduler {
public:
    using Thunk = void (*)(Component&, const void*);

    void add(Component& target, std::string method, double due, double repeat);
    void add(Component& target, Thunk thunk, const void* fn, std::size_t fnSize, double due, double repeat);
    /// Cancels the target's calls; an empty method cancels all of them.
    void cancel(const Component& target, const std::string& method);
    bool pending(const Component& target, const std::string& method) const;
    /// Runs every call due at or before `now`, in due order (ties in order of scheduling).
    void runDue(double now);
    std::size_t size() const { return calls_.size(); }
    void clear() { calls_.clear(); }

private:
    struct Call {
        double due = 0;
        double repeat = 0;
        std::uint64_t order = 0;
        ObjectId target;
        std::string method;
        Thunk thunk = nullptr;
        alignas(std::max_align_t) unsigned char fn[32] = {};
        bool cancelled = false;
    };
    static bool later(const Call& a, const Call& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
    void push(Call c);

    std::vector<Call> calls_; // a min-heap on (due, order)
    std::uint64_t nextOrder_ = 0;
};

} // namespace eng
