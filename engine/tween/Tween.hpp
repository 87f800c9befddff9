#pragma once

#include "engine/runtime/Module.hpp"
#include "engine/scene/Color.hpp"
#include "engine/scene/Object.hpp"
#include "engine/tween/Ease.hpp"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Component;
class Engine;
class GameObject;
class Scene;
class Transform;
class TweenModule;

/// How a tween repeats.
/// - Once: plays a single time.
/// - Restart: every loop jumps back to the start value and plays again.
/// - PingPong: loops alternate forward and backward (one loop = one way).
/// - Incremental: every loop continues from where the last ended, by the same change.
enum class LoopType : std::uint8_t { Once, Restart, PingPong, Incremental };

/// Identity of a tween; 0 is "no tween". A finished or killed tween's id never matches again.
using TweenId = std::uint64_t;

/// The kinds of value a tween animates (Color is animated as its r, g, b, a).
template <class V>
concept TweenValue = std::is_same_v<V, float> || std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
    std::is_same_v<V, glm::vec4> || std::is_same_v<V, glm::quat> || std::is_same_v<V, Color>;

/// A handle to a running tween, for setting it up fluently right after it is made:
///     eng::tween::moveY(t, 2.0f, 0.5f).setDelay(0.2f).setEase(eng::Ease::OutBack)
///         .setLoops(-1, eng::LoopType::PingPong).onComplete(fn);
/// A handle outlives its tween safely: once the tween has finished or been killed every
/// call on it does nothing. Settings take effect from the next update on.
class Tween {
public:
    Tween() = default;

    TweenId id() const { return id_; }
    /// True while the tween is waiting out its delay or running.
    bool alive() const;
    explicit operator bool() const { return alive(); }
    /// Stops the tween where it is; no completion callback. Safe inside its own callbacks.
    void kill();

    /// Seconds to wait before starting; the start value is read when the delay ends.
    Tween& setDelay(float seconds);
    Tween& setEase(Ease curve);
    /// `count` loops of `type` (-1 = endless, 0 or 1 = play once). A ping-pong loop is one
    /// way, so two loops go there and back.
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    /// What a scene's loop-mode setting means: Once plays once, any other type loops endlessly.
    Tween& setLoopType(LoopType type);
    /// The end value is an offset from the start value (read when the delay ends).
    Tween& setRelative(bool relative = true);
    /// Starts from this value instead of the target's current one.
    template <TweenValue V> Tween& setFrom(const V& from);
    /// Runs on real time, unaffected by the time scale (default: scaled game time).
    Tween& setUnscaledTime(bool unscaled = true);

    /// Called after every update with the current value of a one-number tween (a value,
    /// one axis, a float), or with the eased progress of the current loop for other kinds.
    Tween& onUpdate(std::function<void(float)> fn);
    /// Calls the registered method `method` with that float on every component of `target`
    /// that has it (or on one component).
    Tween& onUpdate(GameObject& target, std::string method);
    Tween& onUpdate(Component& target, std::string method);
    /// Called once when the last loop ends (never for endless loops or killed tweens).
    Tween& onComplete(std::function<void()> fn);
    Tween& onComplete(GameObject& target, std::string method);
    Tween& onComplete(Component& target, std::string method);

private:
    friend class TweenModule;
    Tween(TweenModule* owner, TweenId id) : owner_(owner), id_(id) {}
    template <class Change> Tween& edit(Change&& change);
    Tween& setUpdateMethod(ObjectId target, bool all, std::string method);
    Tween& setCompleteMethod(ObjectId target, bool all, std::string method);
    TweenModule* owner_ = nullptr;
    TweenId id_ = 0;
};

/// The tween service of an engine: advances every tween once per frame after the frame's
/// hooks, delayed calls and sequences. Tweens hold their target by id: a destroyed target
/// ends its tweens (no completion); an inactive one keeps animating.
class TweenModule final : public Module {
public:
    TweenModule();
    ~TweenModule() override;

    /// The tween module of `engine`, or nullptr when none is installed.
    static TweenModule* of(Engine& engine);
    /// The tween module of the current engine; logs an error once and returns nullptr
    /// when none is installed.
    static TweenModule* current();

    void attach(Engine& engine) override;
    void sceneUnloading(Scene& scene) override;
    void update(float dt, float unscaledDt) override;

    // ---- queries and control ----------------------------------------------------------
    /// Tweens waiting or running.
    std::size_t count() const { return live_; }
    /// Tweens waiting or running that end by themselves (endless loops left out): while
    /// there is one, something on screen is still on its way somewhere.
    std::size_t endingCount() const;
    bool isTweening(TweenId id) const;
    /// A GameObject counts its own tweens and those on its transform and components; any
    /// other object only the tweens that target it exactly.
    bool isTweening(const Object& target) const;
    bool kill(TweenId id);
    /// Kills every tween on `target` (same matching as isTweening); returns how many.
    std::size_t kill(const Object& target);
    /// Kills the oldest tween on `target`; false when there is none.
    bool killFirst(const Object& target);
    void killAll();
    /// Makes room for `n` tweens so starting them does not grow the pool.
    void reserve(std::size_t n);

    // ---- making tweens ----------------------------------------------------------------
    /// A tween of a value read and written through the callables:
    ///     get: V(O&)   set: void(O&, const V&)
    template <TweenValue V, class O, class Get, class Set>
    Tween to(O& target, Get get, Set set, const V& end, float duration);
    /// A float from `from` to `end`; read it with onUpdate.
    Tween value(Object& target, float from, float end, float duration);

    enum class Prop : std::uint8_t {
        Generic,
        Value,
        Position,      ///< world, vec3
        LocalPosition, ///< vec3
        PositionAxis,  ///< world, one axis
        LocalPositionAxis,
        Scale,   ///< local, vec3
        ScaleXY, ///< local x and y, z kept
        ScaleAxis,
        LocalRotationAxis, ///< local euler angle about one axis, degrees
    };
    /// The built-in transform tweens (see the eng::tween functions).
    Tween transformTween(Transform& t, Prop prop, int axis, const glm::vec4& end, int components, float duration);

private:
    friend class Tween;
    using Vec = glm::vec4;

    enum class State : std::uint8_t { Free, Waiting, Running, Dead };
    enum Flags : std::uint16_t {
        kRelative = 1,
        kHasFrom = 2,
        kUnscaled = 4,
        kQuat = 8,
        kHasUpdate = 16, ///< any update callback (kUpdateFn or kUpdateMethod)
        kHasComplete = 32,
        kFresh = 64, ///< not yet advanced: its first update counts from its creation time
        kUpdateFn = 128,
        kUpdateMethod = 256,
    };
    struct Hot {
        std::uint32_t gen = 1;
        State state = State::Free;
        Prop prop = Prop::Generic;
        Ease ease = Ease::Linear;
        LoopType loopType = LoopType::Once;
        std::uint16_t flags = 0;
        std::uint8_t axis = 0;
        std::uint8_t components = 1;
        int loops = 1; ///< legs to play; -1 endless
        int legsDone = 0;
        float delay = 0.0f;
        float duration = 0.0f;
        float legTime = 0.0f; ///< time into the current leg, or into the delay while waiting
        float current = 0.0f; ///< the value last set, for a one-number tween's update callback
        ObjectId target;
        ObjectId owner; ///< the GameObject the target belongs to
        Vec from{0.0f};
        Vec end{0.0f};
    };
    /// Per-tween data that only some kinds or moments need (kept out of the hot loop's way).
    struct Side {
        double createdAt = 0.0;
        double createdAtUnscaled = 0.0;
        /// An axis rotation at angle a is rotA * cos(a/2) + rotB * sin(a/2) (x, y, z, w): the
        /// rotations before and after the tweened axis folded around it once, at its start.
        Vec rotA{0, 0, 0, 1};
        Vec rotB{0.0f};
    };
    /// Rarely touched parts of a tween; a deque keeps them in place while their callbacks run.
    struct Cold {
        std::function<Vec(Object&)> get;
        std::function<void(Object&, const Vec&)> set;
        std::function<void()> onComplete;
        ObjectId updateTarget, completeTarget;
        bool updateAll = false, completeAll = false;
        bool warnedUpdate = false;
        std::string updateMethod, completeMethod;
    };

    // An id is the tween's slot in the low half and the slot's generation in the high half.
    static TweenId makeId(std::uint32_t index, std::uint32_t gen) { return (static_cast<TweenId>(gen) << 32) | index; }
    static std::uint32_t slotOf(TweenId id) { return static_cast<std::uint32_t>(id & 0xffffffffu); }
    static std::uint32_t genOf(TweenId id) { return static_cast<std::uint32_t>(id >> 32); }
    Hot* find(TweenId id);
    const Hot* find(TweenId id) const;
    std::uint32_t allocate(const Object& target, Prop prop, int components, float duration);
    void release(std::uint32_t index);
    void kill(std::uint32_t index);
    Vec valueAt(const Hot& h, float easedFraction) const;
    Vec axisRotation(std::uint32_t index, float degrees) const;
    // The per-frame work is compiled once per kind, so a pass over mixed kinds branches on
    // the kind once per tween.
    void advance(std::uint32_t index, float dt);
    template <Prop P> void advanceAs(std::uint32_t index, float dt);
    bool passLegs(std::uint32_t index, Object& target);
    bool begin(std::uint32_t index, Object& target);
    void apply(std::uint32_t index, Object& target, float easedFraction);
    template <Prop P> void applyAs(std::uint32_t index, Object& target, float easedFraction);
    Vec read(std::uint32_t index, Object& target);
    template <Prop P> void writeAs(std::uint32_t index, Object& target, const Vec& v);
    bool finishLeg(std::uint32_t index, Object& target);
    bool callUpdate(std::uint32_t index, float value);
    bool callUpdateAny(std::uint32_t index, float value);
    void callComplete(std::uint32_t index);
    bool matches(const Hot& h, const Object& target) const;
    static ObjectId ownerOf(const Object& target);

    Engine* engine_ = nullptr;
    std::vector<Hot> hot_;
    std::vector<Side> side_;
    std::deque<Cold> cold_;
    /// Update callbacks, apart from the rest so a frame of them reads a dense run of memory,
    /// in chunks that never move: each must stay in place while it runs (it may start tweens).
    using UpdateFn = std::function<void(float)>;
    static constexpr std::uint32_t kFnChunk = 256;
    std::vector<std::unique_ptr<UpdateFn[]>> updateFns_;
    UpdateFn& updateFn(std::uint32_t index) { return updateFns_[index / kFnChunk][index % kFnChunk]; }
    std::vector<std::uint32_t> active_; ///< in order of creation
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pendingFree_; ///< dead slots whose callbacks may still be running
    std::size_t live_ = 0;
    bool updating_ = false;
    bool compactDue_ = false;
};

// ---- conveniences on the current engine's tween module ----------------------------------
// Each returns an inert handle (and logs) when the engine has no tween module.
namespace tween {

enum class Axis { X = 0, Y = 1, Z = 2 };

/// A tween of any value through a getter and a setter:
///     eng::tween::to<float>(image, [](Image& i) { return i.alpha(); },
///                           [](Image& i, float a) { i.setAlpha(a); }, 1.0f, 0.35f);
template <TweenValue V, class O, class Get, class Set>
Tween to(O& target, Get get, Set set, const V& end, float duration);
/// A float from `from` to `end` over `duration`, read through onUpdate; `target` gives it a
/// lifetime and an owner for isTweening/kill.
Tween value(Object& target, float from, float end, float duration);

Tween move(Transform& t, const glm::vec3& end, float duration);      ///< world position
Tween moveLocal(Transform& t, const glm::vec3& end, float duration); ///< local position
Tween moveX(Transform& t, float end, float duration);                ///< world x, others kept
Tween moveY(Transform& t, float end, float duration);
Tween moveZ(Transform& t, float end, float duration);
Tween moveLocalX(Transform& t, float end, float duration);
Tween moveLocalY(Transform& t, float end, float duration);
Tween moveLocalZ(Transform& t, float end, float duration);
Tween scale(Transform& t, const glm::vec3& end, float duration);   ///< local scale
Tween scaleXY(Transform& t, const glm::vec2& end, float duration); ///< local x and y, z kept
Tween scaleX(Transform& t, float end, float duration);
Tween scaleY(Transform& t, float end, float duration);
Tween scaleZ(Transform& t, float end, float duration);
/// The local euler angle about `axis` to `endDegrees`. From the current angle an absolute
/// target takes the short way round; with setFrom both ends are taken as they stand (a swing
/// of any size), and with setRelative the end is an amount to turn by.
Tween rotateLocal(Transform& t, Axis axis, float endDegrees, float duration);

bool isTweening(const Object& target);
bool isTweening(TweenId id);
std::size_t kill(const Object& target);
bool kill(TweenId id);
bool killFirst(const Object& target);

} // namespace tween

// ---- templates --------------------------------------------------------------------------

namespace detail {
template <TweenValue V> glm::vec4 toTweenVec(const V& v) {
    if constexpr (std::is_same_v<V, float>) return {v, 0.0f, 0.0f, 0.0f};
    else if constexpr (std::is_same_v<V, glm::vec2>) return {v.x, v.y, 0.0f, 0.0f};
    else if constexpr (std::is_same_v<V, glm::vec3>) return {v.x, v.y, v.z, 0.0f};
    else if constexpr (std::is_same_v<V, glm::vec4>) return v;
    else if constexpr (std::is_same_v<V, glm::quat>) return {v.x, v.y, v.z, v.w};
    else return v.vec();
}
template <TweenValue V> V fromTweenVec(const glm::vec4& v) {
    if constexpr (std::is_same_v<V, float>) return v.x;
    else if constexpr (std::is_same_v<V, glm::vec2>) return {v.x, v.y};
    else if constexpr (std::is_same_v<V, glm::vec3>) return {v.x, v.y, v.z};
    else if constexpr (std::is_same_v<V, glm::vec4>) return v;
    else if constexpr (std::is_same_v<V, glm::quat>) return glm::quat(v.w, v.x, v.y, v.z);
    else return Color::fromVec(v);
}
template <TweenValue V> constexpr int tweenComponents() {
    if constexpr (std::is_same_v<V, float>) return 1;
    else if constexpr (std::is_same_v<V, glm::vec2>) return 2;
    else if constexpr (std::is_same_v<V, glm::vec3>) return 3;
    else return 4;
}
} // namespace detail

template <TweenValue V> Tween& Tween::setFrom(const V& from) {
    if (!owner_) return *this;
    if (auto* h = owner_->find(id_)) {
        if (h->components != detail::tweenComponents<V>()) return *this;
        h->from = detail::toTweenVec(from);
        h->flags |= TweenModule::kHasFrom;
    }
    return *this;
}

template <TweenValue V, class O, class Get, class Set>
Tween TweenModule::to(O& target, Get get, Set set, const V& end, float duration) {
    static_assert(std::is_base_of_v<Object, O>, "a tween's target is an engine object");
    static_assert(std::is_invocable_r_v<V, Get&, O&>, "the getter is V(O&)");
    static_assert(std::is_invocable_v<Set&, O&, const V&>, "the setter is void(O&, const V&)");
    std::uint32_t i = allocate(target, Prop::Generic, detail::tweenComponents<V>(), duration);
    Hot& h = hot_[i];
    h.end = detail::toTweenVec(end);
    if constexpr (std::is_same_v<V, glm::quat>) h.flags |= kQuat;
    Cold& c = cold_[i];
    c.get = [get = std::move(get)](Object& o) mutable { return detail::toTweenVec<V>(get(static_cast<O&>(o))); };
    c.set = [set = std::move(set)](Object& o, const Vec& v) mutable {
        set(static_cast<O&>(o), detail::fromTweenVec<V>(v));
    };
    return Tween(this, makeId(i, h.gen));
}

template <TweenValue V, class O, class Get, class Set>
Tween tween::to(O& target, Get get, Set set, const V& end, float duration) {
    TweenModule* t = TweenModule::current();
    if (!t) return {};
    return t->to<V>(target, std::move(get), std::move(set), end, duration);
}

} // namespace eng
