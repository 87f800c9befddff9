#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

namespace detail {
/// What the running chain of a sequence is waiting for; shared by the root and every
/// sequence it awaits.
struct SequenceState {
    enum class Wait { None, Time, Frame, Until };
    Wait wait = Wait::None;
    double resumeAt = 0.0;         ///< game time, for Wait::Time
    std::uint64_t resumeFrame = 0; ///< for Wait::Frame
    std::function<bool()> until;   ///< for Wait::Until
    std::coroutine_handle<> leaf;  ///< the innermost suspended coroutine
    bool failed = false;
};
} // namespace detail

/// A timed sequence: a coroutine that waits on game time, frames or conditions.
///     eng::Sequence LoadLater() { co_await eng::wait(2.0f); load(); }
///     startSequence(LoadLater());
/// A Sequence owns its coroutine frame. Awaiting another Sequence runs it to its end.
class Sequence {
public:
    struct promise_type {
        detail::SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation && !(p.state && p.state->failed)) return p.continuation;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    std::coroutine_handle<promise_type> handle() const { return handle_; }

    // Awaiting a child sequence: it shares the parent's wait state and resumes the parent
    // when it finishes.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        handle_.promise().state = parent.promise().state;
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
struct WaitAwaiter {
    SequenceState::Wait kind;
    float seconds = 0.0f;
    std::function<bool()> pred;
    bool await_ready() const noexcept { return kind == SequenceState::Wait::Until && pred && pred(); }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h);
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits this many seconds of scaled game time (0 or less: until the next frame).
inline detail::WaitAwaiter wait(float seconds) { return {detail::SequenceState::Wait::Time, seconds, {}}; }
/// Waits until the next frame.
inline detail::WaitAwaiter nextFrame() { return {detail::SequenceState::Wait::Frame, 0.0f, {}}; }
/// Waits until the predicate holds (checked once a frame).
inline detail::WaitAwaiter waitUntil(std::function<bool()> pred) {
    return {detail::SequenceState::Wait::Until, 0.0f, std::move(pred)};
}

} // namespace eng
