/*
 * Keeps delayed calls in a heap with the earliest due at the front. Both add overloads build a
 * Call and hand it to push; cancel merely marks entries, and runDue pops them, drops the marked or
 * orphaned ones and queues repeats again.
 */
#include "engine/runtime/Scheduler.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <cassert>

namespace eng {

void Scheduler::push(Call c) {
    c.order = nextOrder_++;
    calls_.push_back(std::move(c));
    std::push_heap(calls_.begin(), calls_.end(), later);
}

void Scheduler::add(Component& target, std::string method, double due, double repeat) {
    Call c;
    c.due = due;
    c.repeat = repeat;
    c.target = target.id();
    c.method = std::move(method);
    push(std::move(c));
}

void Scheduler::add(Component& target, Thunk thunk, const void* fn, std::size_t fnSize, double due, double repeat) {
    assert(fnSize <= sizeof(Call::fn));
    Call c;
    c.due = due;
    c.repeat = repeat;
    c.target = target.id();
    c.thunk = thunk;
    std::memcpy(c.fn, fn, std::min(fnSize, sizeof(c.fn)));
    push(std::move(c));
}

void Scheduler::cancel(const Component& target, const std::string& method) {
    // Marked entries stay in the heap until they come due, so size() still counts them.
    for (auto& c : calls_)
        if (c.target == target.id() && (method.empty() || c.method == method)) c.cancelled = true;
}

bool Scheduler::pending(const Component& target, const std::string& method) const {
    for (const auto& c : calls_)
        if (!c.cancelled && c.target == target.id() && (method.empty() || c.method == method)) return true;
    return false;
}

void Scheduler::runDue(double now) {
    // Sums of frame times drift by a few ulps; a call due at 1 s fires on the frame that reaches 1 s.
    while (!calls_.empty() && calls_.front().due <= now + 1e-7) {
        std::pop_heap(calls_.begin(), calls_.end(), later);
        // Moved out before it runs, because the called method may add calls and reallocate the
        // vector.
        Call c = std::move(calls_.back());
        calls_.pop_back();
        if (c.cancelled) continue;
        auto* comp = static_cast<Component*>(Object::resolve(c.target));
        if (!comp || comp->gameObject().destroyed()) continue;
        // Queued before the call runs, so the method can cancel its own repeat. Counting from
        // c.due avoids drift: due 1.0, repeat 0.5 and now 2.1 fire for 1.0, 1.5 and 2.0 in this
        // one loop.
        if (c.repeat > 0) {
            Call again = c;
            again.due = c.due + c.repeat;
            push(std::move(again));
        }
        if (c.thunk) {
            c.thunk(*comp, c.fn);
        } else if (!callMethod(*comp, c.method)) {
            logWarning("delayed call: {} has no method \"{}\"", comp->typeName(), c.method);
        }
    }
}

} // namespace eng
