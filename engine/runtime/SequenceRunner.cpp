/*
 * Steps coroutine sequences and frees them when they finish, fail or are stopped. start() runs a
 * sequence at once up to its first wait; there WaitAwaiter records in the shared SequenceState
 * which coroutine to wake and on what condition, and tick() later tests that condition and calls
 * resume(). Stopping works through the cancelled flag, and compact() removes the flagged entries
 * once no loop or running sequence is using them.
 */
#include "engine/runtime/SequenceRunner.hpp"

#include "engine/runtime/Engine.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <exception>

namespace eng {

namespace {
// Sums of frame times drift by a few ulps; a wait of 2 s ends on the frame that reaches 2 s.
constexpr double kTimeEpsilon = 1e-7;
} // namespace

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError("timed sequence ended by an error: {}", e.what());
    } catch (...) {
        logError("timed sequence ended by an unknown error");
    }
    // resume() sees this flag once control returns and drops the whole chain.
    if (state) state->failed = true;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Sequence::promise_type> h) {
    SequenceState* s = h.promise().state;
    if (!s) return; // a sequence resumed outside a runner never wakes
    Engine& e = Engine::current();
    s->leaf = h;
    s->wait = kind;
    // A time wait of zero or less falls through to the last branch and becomes a one-frame wait:
    // set in frame 10, it wakes in frame 11.
    if (kind == SequenceState::Wait::Time && seconds > 0.0f) {
        s->resumeAt = e.time().time + static_cast<double>(seconds);
    } else if (kind == SequenceState::Wait::Until) {
        s->until = std::move(pred);
    } else {
        s->wait = SequenceState::Wait::Frame;
        s->resumeFrame = e.time().frameCount + 1;
    }
}

SequenceRunner::~SequenceRunner() { clear(); }

void SequenceRunner::start(Component& owner, Sequence seq, double now, std::uint64_t frame) {
    if (!seq.valid() || seq.done()) return;
    now_ = now;
    frame_ = frame;
    // Held by pointer: the promise keeps the address of state, which must not change when a vector
    // grows or the entry moves from joining_ to entries_.
    auto e = std::make_unique<Entry>();
    e->root = std::move(seq);
    e->object = owner.gameObject().id();
    e->component = owner.id();
    e->root.handle().promise().state = &e->state;
    e->state.leaf = e->root.handle();
    Entry& ref = *e;
    (ticking_ ? joining_ : entries_).push_back(std::move(e));
    resume(ref);
}

void SequenceRunner::resume(Entry& e) {
    // A running sequence can start another, so calls nest; the outer entry is restored afterwards.
    Entry* outer = executing_;
    executing_ = &e;
    // Cleared first because the next wait, reached inside leaf.resume(), fills both in again.
    e.state.wait = detail::SequenceState::Wait::None;
    auto leaf = e.state.leaf;
    e.state.leaf = {};
    leaf.resume();
    executing_ = outer;
    if (e.state.failed || e.root.done()) e.cancelled = true;
    if (e.cancelled) e.root = Sequence(); // frees every frame of the chain
}

void SequenceRunner::tick(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
    ticking_ = true;
    // Sequences started from here go to joining_, so entries_ does not grow under the loop, and
    // their first wait is tested on the next tick at the earliest.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.cancelled) continue;
        using W = detail::SequenceState::Wait;
        bool ready = false;
        switch (e.state.wait) {
        // With resumeAt 7.0, a clock of 6.99999995 already counts as reached.
        case W::Time: ready = now + kTimeEpsilon >= e.state.resumeAt; break;
        case W::Frame: ready = frame >= e.state.resumeFrame; break;
        case W::Until: ready = !e.state.until || e.state.until(); break;
        case W::None: ready = false; break;
        }
        if (ready) resume(e);
    }
    ticking_ = false;
    compact();
    for (auto& j : joining_) entries_.push_back(std::move(j));
    joining_.clear();
}

void SequenceRunner::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->cancelled; }),
                   entries_.end());
}

void SequenceRunner::stopAllOf(const GameObject& obj) { stopWhere(&Entry::object, obj.id()); }
void SequenceRunner::stopAllOf(const Component& comp) { stopWhere(&Entry::component, comp.id()); }

// The one running now is only marked: it is freed when it gives control back.
void SequenceRunner::stopWhere(ObjectId Entry::*owner, ObjectId id) {
    auto stop = [&](std::vector<std::unique_ptr<Entry>>& v) {
        for (auto& e : v) {
            if (e->cancelled || (*e).*owner != id) continue;
            e->cancelled = true;
            if (e.get() != executing_) e->root = Sequence();
        }
    };
    stop(entries_);
    stop(joining_);
    // Erasing waits while tick() is indexing entries_ or resume() still holds a reference to its
    // entry.
    if (!ticking_ && !executing_) compact();
}

std::size_t SequenceRunner::running() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += !e->cancelled;
    for (auto& e : joining_) n += !e->cancelled;
    return n;
}

void SequenceRunner::clear() {
    // Destroying a frame may run destructors that stop other sequences: detach first.
    auto a = std::move(entries_);
    auto b = std::move(joining_);
    entries_.clear();
    joining_.clear();
    for (auto& e : a) e->root = Sequence();
    for (auto& e : b) e->root = Sequence();
}

} // namespace eng
