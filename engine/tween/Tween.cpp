// The frame's pass goes over the tweens in the order they were made. What a tween does in
// a frame is compiled once per kind (advanceAs<P>), so a pass over mixed kinds branches on
// the kind once per tween rather than at every step. An axis rotation folds the rest of its
// start pose into two quaternions once, at its start; each frame it then costs one sine and
// cosine (from the quarter-turn polynomial in Ease.hpp) and two scaled sums.

#include "engine/tween/Tween.hpp"

#include "engine/reflect/TypeRegistry.hpp"
#include "engine/runtime/Engine.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/support/Log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

namespace eng {

namespace {

float sanitizeTime(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    logWarning("tween: {} {} is not a time of zero or more seconds; using 0", what, seconds);
    return 0.0f;
}

// Calls `method` on the components of a GameObject (all) or on one component. False when
// the object is gone or nothing had the method.
bool callNamed(ObjectId targetId, bool all, const std::string& method, const Arg& arg) {
    Object* o = Object::resolve(targetId);
    if (!o) return false;
    if (!all) return callMethod(*static_cast<Component*>(o), method, arg);
    bool any = false;
    // By index and resolving again each time: a method may add components or tear the
    // object down, and no list is copied per call.
    for (std::size_t k = 0;; ++k) {
        auto* g = static_cast<GameObject*>(Object::resolve(targetId));
        if (!g || k >= g->components().size()) break;
        if (Component* c = g->components()[k].get()) any = callMethod(*c, method, arg) || any;
    }
    return any;
}

// sin and cos of half an angle given in degrees, as an axis rotation needs them: the angle
// is reduced to a quarter turn, exactly, then both come from the quarter-turn sine.
struct SinCos {
    float s, c;
};
inline SinCos sinCosHalfDegrees(float degrees) {
    constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
    const float quarters = degrees * (1.0f / 180.0f); // (degrees / 2) / 90
    if (std::fabs(quarters) <= 0.5f) {
        // Within 90 degrees either way, as most swings are: no reduction needed (below, a
        // negative angle would land in the fourth quarter and round on the way there).
        const float r = std::fabs(quarters);
        return {std::copysign(sinQuarterTurn(r * kQuarter), quarters), sinQuarterTurn((1.0f - r) * kQuarter)};
    }
    if (!(std::fabs(quarters) < 1e9f)) { // NaN, infinite or beyond counting turns
        const float h = glm::radians(degrees) * 0.5f;
        return {std::sin(h), std::cos(h)};
    }
    auto whole = static_cast<std::int32_t>(quarters);
    if (static_cast<float>(whole) > quarters) --whole;
    const float rest = quarters - static_cast<float>(whole); // 0 <= rest < 1, no rounding
    const float sr = sinQuarterTurn(rest * kQuarter);
    const float cr = sinQuarterTurn((1.0f - rest) * kQuarter);
    switch (whole & 3) {
    case 0: return {sr, cr};
    case 1: return {cr, -sr};
    case 2: return {-sr, -cr};
    default: return {-cr, sr};
    }
}

std::string describe(ObjectId id, bool all) {
    Object* o = Object::resolve(id);
    if (!o) return "a destroyed object";
    if (all) return fmt::format("\"{}\"", static_cast<GameObject*>(o)->path());
    auto* c = static_cast<Component*>(o);
    return fmt::format("{} on \"{}\"", c->typeName(), c->gameObject().path());
}

} // namespace

// ---- the handle -------------------------------------------------------------------------

bool Tween::alive() const { return owner_ && owner_->find(id_) != nullptr; }

void Tween::kill() {
    if (owner_) owner_->kill(id_);
}

// Runs `change` on the tween's parts while it lives; a handle to a finished tween does nothing.
template <class Change> Tween& Tween::edit(Change&& change) {
    if (TweenModule::Hot* h = owner_ ? owner_->find(id_) : nullptr) change(*h, TweenModule::slotOf(id_));
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    return edit([&](TweenModule::Hot& h, std::uint32_t) { h.delay = sanitizeTime(seconds, "delay"); });
}

Tween& Tween::setEase(Ease curve) {
    return edit([&](TweenModule::Hot& h, std::uint32_t) {
        int i = static_cast<int>(curve);
        if (i < 0 || i >= kEaseCount) {
            logWarning("tween: unknown easing {}; using Linear", i);
            curve = Ease::Linear;
        }
        h.ease = curve;
    });
}

Tween& Tween::setLoops(int count, LoopType type) {
    return edit([&](TweenModule::Hot& h, std::uint32_t) {
        int t = static_cast<int>(type);
        if (t < 0 || t > static_cast<int>(LoopType::Incremental)) {
            logWarning("tween: unknown loop type {}; playing once", t);
            type = LoopType::Once;
        }
        h.loopType = type;
        // Any negative count loops without end; none at all still plays once.
        h.loops = type == LoopType::Once ? 1 : count < 0 ? -1 : std::max(count, 1);
    });
}

Tween& Tween::setLoopType(LoopType type) { return setLoops(type == LoopType::Once ? 1 : -1, type); }

Tween& Tween::setRelative(bool relative) {
    return edit([&](TweenModule::Hot& h, std::uint32_t) {
        if (relative) h.flags |= TweenModule::kRelative;
        else h.flags &= static_cast<std::uint16_t>(~TweenModule::kRelative);
    });
}

Tween& Tween::setUnscaledTime(bool unscaled) {
    return edit([&](TweenModule::Hot& h, std::uint32_t) {
        if (unscaled) h.flags |= TweenModule::kUnscaled;
        else h.flags &= static_cast<std::uint16_t>(~TweenModule::kUnscaled);
    });
}

// An update function and an update method may both be set; each runs.
Tween& Tween::onUpdate(std::function<void(float)> fn) {
    return edit([&](TweenModule::Hot& h, std::uint32_t slot) {
        owner_->updateFn(slot) = std::move(fn);
        h.flags |= TweenModule::kHasUpdate | TweenModule::kUpdateFn;
    });
}

// `all`: every component of a GameObject, else the one component.
Tween& Tween::setUpdateMethod(ObjectId target, bool all, std::string method) {
    return edit([&](TweenModule::Hot& h, std::uint32_t slot) {
        TweenModule::Cold& c = owner_->cold_[slot];
        c.updateTarget = target;
        c.updateAll = all;
        c.updateMethod = std::move(method);
        h.flags |= TweenModule::kHasUpdate | TweenModule::kUpdateMethod;
    });
}

Tween& Tween::onUpdate(GameObject& target, std::string method) {
    return setUpdateMethod(target.id(), true, std::move(method));
}
Tween& Tween::onUpdate(Component& target, std::string method) {
    return setUpdateMethod(target.id(), false, std::move(method));
}

Tween& Tween::onComplete(std::function<void()> fn) {
    return edit([&](TweenModule::Hot& h, std::uint32_t slot) {
        owner_->cold_[slot].onComplete = std::move(fn);
        h.flags |= TweenModule::kHasComplete;
    });
}

// As for the update method.
Tween& Tween::setCompleteMethod(ObjectId target, bool all, std::string method) {
    return edit([&](TweenModule::Hot& h, std::uint32_t slot) {
        TweenModule::Cold& c = owner_->cold_[slot];
        c.completeTarget = target;
        c.completeAll = all;
        c.completeMethod = std::move(method);
        h.flags |= TweenModule::kHasComplete;
    });
}

Tween& Tween::onComplete(GameObject& target, std::string method) {
    return setCompleteMethod(target.id(), true, std::move(method));
}
Tween& Tween::onComplete(Component& target, std::string method) {
    return setCompleteMethod(target.id(), false, std::move(method));
}

// ---- the module -------------------------------------------------------------------------

TweenModule::TweenModule() = default;
TweenModule::~TweenModule() = default;

TweenModule* TweenModule::of(Engine& engine) { return engine.module<TweenModule>(); }

TweenModule* TweenModule::current() {
    Engine* e = Engine::currentOrNull();
    TweenModule* t = e ? e->module<TweenModule>() : nullptr;
    if (!t) logError("tween: no tween module is installed; the tween does not run");
    return t;
}

void TweenModule::attach(Engine& engine) { engine_ = &engine; }

void TweenModule::reserve(std::size_t n) {
    hot_.reserve(n);
    side_.reserve(n);
    active_.reserve(n);
    free_.reserve(n);
    pendingFree_.reserve(n);
    while (updateFns_.size() * kFnChunk < n) updateFns_.push_back(std::make_unique<UpdateFn[]>(kFnChunk));
}

ObjectId TweenModule::ownerOf(const Object& target) {
    if (auto* g = dynamic_cast<const GameObject*>(&target)) return g->id();
    if (auto* c = dynamic_cast<const Component*>(&target)) return c->gameObject().id();
    return target.id();
}

TweenModule::Hot* TweenModule::find(TweenId id) {
    const std::uint32_t index = slotOf(id);
    const std::uint32_t gen = genOf(id);
    if (index >= hot_.size()) return nullptr;
    Hot& h = hot_[index];
    bool live = h.state == State::Waiting || h.state == State::Running;
    return live && h.gen == gen ? &h : nullptr;
}

const TweenModule::Hot* TweenModule::find(TweenId id) const { return const_cast<TweenModule*>(this)->find(id); }

std::uint32_t TweenModule::allocate(const Object& target, Prop prop, int components, float duration) {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(hot_.size());
        hot_.emplace_back();
        side_.emplace_back();
        cold_.emplace_back();
        if (i / kFnChunk >= updateFns_.size()) updateFns_.push_back(std::make_unique<UpdateFn[]>(kFnChunk));
    }
    Hot& h = hot_[i];
    std::uint32_t gen = h.gen;
    h = Hot{};
    h.gen = gen;
    h.state = State::Waiting;
    h.prop = prop;
    h.components = static_cast<std::uint8_t>(components);
    h.duration = sanitizeTime(duration, "duration");
    h.flags = kFresh;
    h.target = target.id();
    h.owner = ownerOf(target);
    if (engine_) {
        side_[i].createdAt = engine_->time().time;
        side_[i].createdAtUnscaled = engine_->time().unscaledTime;
    }
    active_.push_back(i);
    ++live_;
    return i;
}

void TweenModule::kill(std::uint32_t index) {
    Hot& h = hot_[index];
    if (h.state != State::Waiting && h.state != State::Running) return;
    h.state = State::Dead;
    if (++h.gen == 0) h.gen = 1;
    --live_;
    // The slot's callbacks may be running right now (a tween killed from its own
    // callback): it is reused only after the update pass has let go of it.
    pendingFree_.push_back(index);
    compactDue_ = true;
}

void TweenModule::release(std::uint32_t index) {
    Cold& c = cold_[index];
    c.get = nullptr;
    c.set = nullptr;
    c.onComplete = nullptr;
    updateFn(index) = nullptr;
    c.updateMethod.clear();
    c.completeMethod.clear();
    c.updateTarget = c.completeTarget = {};
    c.warnedUpdate = false;
    hot_[index].state = State::Free;
    free_.push_back(index);
}

bool TweenModule::kill(TweenId id) {
    Hot* h = find(id);
    if (!h) return false;
    kill(slotOf(id));
    return true;
}

bool TweenModule::isTweening(TweenId id) const { return find(id) != nullptr; }

std::size_t TweenModule::endingCount() const {
    std::size_t n = 0;
    for (std::uint32_t i : active_) {
        const Hot& h = hot_[i];
        if ((h.state == State::Waiting || h.state == State::Running) && h.loops >= 0) ++n;
    }
    return n;
}

bool TweenModule::matches(const Hot& h, const Object& target) const {
    if (h.state != State::Waiting && h.state != State::Running) return false;
    // A component's id never equals an owner's (owners are GameObjects), so only a
    // GameObject matches through the owner.
    return h.target == target.id() || h.owner == target.id();
}

bool TweenModule::isTweening(const Object& target) const {
    for (std::uint32_t i : active_)
        if (matches(hot_[i], target)) return true;
    return false;
}

std::size_t TweenModule::kill(const Object& target) {
    std::size_t n = 0;
    for (std::uint32_t i : active_) {
        if (!matches(hot_[i], target)) continue;
        kill(i);
        ++n;
    }
    return n;
}

bool TweenModule::killFirst(const Object& target) {
    for (std::uint32_t i : active_) {
        if (!matches(hot_[i], target)) continue;
        kill(i);
        return true;
    }
    return false;
}

void TweenModule::killAll() {
    for (std::uint32_t i : active_) kill(i);
}

void TweenModule::sceneUnloading(Scene& scene) {
    // Their targets are about to go; letting go now frees what their callbacks hold.
    for (std::uint32_t i : active_) {
        const Hot& h = hot_[i];
        if (h.state != State::Waiting && h.state != State::Running) continue;
        auto* g = dynamic_cast<GameObject*>(Object::resolve(h.owner));
        if (g && g->scene() == &scene) kill(i);
    }
}

// ---- making tweens ----------------------------------------------------------------------

Tween TweenModule::value(Object& target, float from, float end, float duration) {
    std::uint32_t i = allocate(target, Prop::Value, 1, duration);
    Hot& h = hot_[i];
    h.from = {from, 0, 0, 0};
    h.end = {end, 0, 0, 0};
    h.flags |= kHasFrom;
    return Tween(this, makeId(i, h.gen));
}

Tween TweenModule::transformTween(Transform& t, Prop prop, int axis, const glm::vec4& end, int components,
                                  float duration) {
    std::uint32_t i = allocate(t, prop, components, duration);
    Hot& h = hot_[i];
    h.axis = static_cast<std::uint8_t>(std::clamp(axis, 0, 2));
    h.end = end;
    return Tween(this, makeId(i, h.gen));
}

// ---- running ----------------------------------------------------------------------------

void TweenModule::update(float dt, float unscaledDt) {
    updating_ = true;
    const double now = engine_ ? engine_->time().time : 0.0;
    const double nowUnscaled = engine_ ? engine_->time().unscaledTime : 0.0;
    // Tweens started by callbacks during this pass join on the next one.
    const std::size_t n = active_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = active_[k];
        Hot& h = hot_[i];
        if (h.state != State::Waiting && h.state != State::Running) continue;
        const bool unscaled = (h.flags & kUnscaled) != 0;
        float step = unscaled ? unscaledDt : dt;
        if (h.flags & kFresh) {
            // A tween's time starts when it is made: one made by this frame's hooks has
            // had none of this frame yet.
            h.flags &= static_cast<std::uint16_t>(~kFresh);
            double since = unscaled ? nowUnscaled - side_[i].createdAtUnscaled : now - side_[i].createdAt;
            step = static_cast<float>(std::clamp(since, 0.0, static_cast<double>(step)));
        }
        advance(i, step);
    }
    updating_ = false;

    if (compactDue_) {
        compactDue_ = false;
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [this](std::uint32_t i) {
                                         State s = hot_[i].state;
                                         return s != State::Waiting && s != State::Running;
                                     }),
                      active_.end());
        for (std::uint32_t i : pendingFree_) release(i);
        pendingFree_.clear();
    }
}

// clang-format off
#define PARKADE_TWEEN_PROPS(X) \
    X(Generic) X(Value) X(Position) X(LocalPosition) X(PositionAxis) X(LocalPositionAxis) \
    X(Scale) X(ScaleXY) X(ScaleAxis) X(LocalRotationAxis)
// clang-format on

[[gnu::always_inline]] inline TweenModule::Vec TweenModule::valueAt(const Hot& h, float e) const {
    if (h.flags & kQuat) {
        glm::quat a(h.from.w, h.from.x, h.from.y, h.from.z);
        glm::quat b(h.end.w, h.end.x, h.end.y, h.end.z);
        glm::quat r = glm::slerp(a, b, e);
        return {r.x, r.y, r.z, r.w};
    }
    // Exact at the ends, whatever the rounding of the sum.
    if (e == 0.0f) return h.from;
    if (e == 1.0f) return h.end;
    return h.from + (h.end - h.from) * e;
}

[[gnu::always_inline]] inline TweenModule::Vec TweenModule::axisRotation(std::uint32_t i, float degrees) const {
    const SinCos half = sinCosHalfDegrees(degrees);
    const Side& sd = side_[i];
    return sd.rotA * half.c + sd.rotB * half.s;
}

[[gnu::always_inline]] inline void TweenModule::advance(std::uint32_t i, float step) {
    switch (hot_[i].prop) {
#define PARKADE_TWEEN_CASE(P)                                                                                          \
    case Prop::P: advanceAs<Prop::P>(i, step); return;
        PARKADE_TWEEN_PROPS(PARKADE_TWEEN_CASE)
#undef PARKADE_TWEEN_CASE
    }
}

void TweenModule::apply(std::uint32_t i, Object& target, float e) {
    switch (hot_[i].prop) {
#define PARKADE_TWEEN_CASE(P)                                                                                          \
    case Prop::P: applyAs<Prop::P>(i, target, e); return;
        PARKADE_TWEEN_PROPS(PARKADE_TWEEN_CASE)
#undef PARKADE_TWEEN_CASE
    }
}

#undef PARKADE_TWEEN_PROPS

template <TweenModule::Prop P> void TweenModule::advanceAs(std::uint32_t i, float step) {
    Object* target = Object::resolve(hot_[i].target);
    if (!target) {
        kill(i); // the target is gone: so is its tween, without completion
        return;
    }
    if (hot_[i].state == State::Waiting) {
        Hot& h = hot_[i];
        h.legTime += step;
        if (h.legTime < h.delay) return;
        step = h.legTime - h.delay;
        h.legTime = 0.0f;
        if (!begin(i, *target)) return;
    }

    Hot& h = hot_[i];
    h.legTime += step;
    if ((h.duration <= 0.0f || h.legTime >= h.duration) && !passLegs(i, *target)) return;
    float u = h.legTime / h.duration;
    // Which way a ping-pong leg runs differs from tween to tween, so it is chosen without a
    // branch (one would be mispredicted half the time in a pass over tweens out of step).
    const bool backward = (h.loopType == LoopType::PingPong) & ((h.legsDone & 1) != 0);
    const float ways[2] = {u, 1.0f - u};
    float x = ways[backward];
    float e = h.ease == Ease::Linear ? x : ease(h.ease, x);
    applyAs<P>(i, *target, e);
    const Hot& after = hot_[i];
    if (after.state == State::Running && (after.flags & kHasUpdate)) callUpdate(i, e);
}

// At or past the end of the leg: false when that was the last one (the tween has finished).
bool TweenModule::passLegs(std::uint32_t i, Object& target) {
    Hot& h = hot_[i];
    const bool endless = h.loops < 0;
    // Whole legs passed in this step (several when frames are long or legs short). The
    // time left over is taken with fmod, which is exact: subtracting legs * duration
    // instead leaves the rounding error of that product, which for a leg far shorter
    // than the frame is many legs long and throws the target far past its ends.
    double rest = 0.0;
    double legs = 1.0;
    if (h.duration > 0.0f) {
        const double time = h.legTime;
        const double leg = h.duration;
        rest = std::fmod(time, leg);
        legs = std::round((time - rest) / leg);
    }
    if (h.duration <= 0.0f || (!endless && legs >= static_cast<double>(h.loops - h.legsDone))) {
        finishLeg(i, target);
        return false;
    }
    if (h.loopType == LoopType::Incremental) {
        // A float conversion of a count beyond the float range is undefined: cap it.
        float k = static_cast<float>(std::min(legs, static_cast<double>(std::numeric_limits<float>::max())));
        Vec delta = h.end - h.from;
        h.from += delta * k;
        h.end += delta * k;
    }
    // Only the parity matters for endless loops; keeping it small avoids overflow
    // (a tiny leg can pass more loops in one frame than an int holds).
    if (endless) h.legsDone = static_cast<int>(std::fmod(h.legsDone + std::fmod(legs, 2.0), 2.0));
    else h.legsDone += static_cast<int>(legs);
    // Below the leg's length, though rounding to float may bring it up to it (u = 1).
    h.legTime = static_cast<float>(rest);
    return true;
}

bool TweenModule::begin(std::uint32_t i, Object& target) {
    Hot& h = hot_[i];
    h.state = State::Running;
    if (h.prop == Prop::LocalRotationAxis) {
        glm::vec3 euler = static_cast<Transform&>(target).localEulerAngles();
        // The rotation is Ry * Rx * Rz: keep the parts before and after the tweened axis, so
        // an update builds one axis rotation instead of three.
        glm::quat qx = glm::angleAxis(glm::radians(euler.x), glm::vec3(1, 0, 0));
        glm::quat qy = glm::angleAxis(glm::radians(euler.y), glm::vec3(0, 1, 0));
        glm::quat qz = glm::angleAxis(glm::radians(euler.z), glm::vec3(0, 0, 1));
        glm::quat id(1, 0, 0, 0);
        glm::quat pre = h.axis == 0 ? qy : h.axis == 1 ? id : qy * qx;
        glm::quat post = h.axis == 0 ? qz : h.axis == 1 ? qx * qz : id;
        // pre * (cos + sin * axis) * post = cos * (pre * post) + sin * (pre * axis * post).
        glm::vec3 axis(0.0f);
        axis[h.axis] = 1.0f;
        const glm::quat a = pre * post;
        const glm::quat b = pre * glm::quat(0.0f, axis) * post;
        side_[i].rotA = {a.x, a.y, a.z, a.w};
        side_[i].rotB = {b.x, b.y, b.z, b.w};
        if (!(h.flags & kHasFrom)) h.from.x = euler[h.axis];
        if (h.flags & kRelative) {
            h.end.x += h.from.x;
        } else if (!(h.flags & kHasFrom)) {
            // Euler angles read back in 0..360: start from the turn of the same angle that is
            // nearest the end, so a swing from 350 to 370 does not spin the long way. A start
            // given with setFrom is taken as it stands.
            h.from.x += 360.0f * std::round((h.end.x - h.from.x) / 360.0f);
        }
        return true;
    }
    if (!(h.flags & kHasFrom)) {
        try {
            Vec v = read(i, target);
            hot_[i].from = v;
        } catch (const std::exception& ex) {
            logError("tween: reading the start value failed: {}", ex.what());
            kill(i);
            return false;
        }
    }
    Hot& hh = hot_[i];
    if (hh.flags & kRelative) {
        if (hh.flags & kQuat) {
            glm::quat a(hh.from.w, hh.from.x, hh.from.y, hh.from.z);
            glm::quat b(hh.end.w, hh.end.x, hh.end.y, hh.end.z);
            glm::quat r = a * b;
            hh.end = {r.x, r.y, r.z, r.w};
        } else {
            hh.end += hh.from;
        }
    }
    return true;
}

TweenModule::Vec TweenModule::read(std::uint32_t i, Object& target) {
    const Hot& h = hot_[i];
    switch (h.prop) {
    case Prop::Generic: return cold_[i].get(target);
    case Prop::Value: return h.from;
    default: break;
    }
    auto& t = static_cast<Transform&>(target);
    switch (h.prop) {
    case Prop::Position: return Vec(t.parent() ? t.position() : t.localPosition(), 0.0f);
    case Prop::LocalPosition: return Vec(t.localPosition(), 0.0f);
    case Prop::PositionAxis: return Vec((t.parent() ? t.position() : t.localPosition())[h.axis], 0, 0, 0);
    case Prop::LocalPositionAxis: return Vec(t.localPosition()[h.axis], 0, 0, 0);
    case Prop::Scale: return Vec(t.localScale(), 0.0f);
    case Prop::ScaleXY: return Vec(t.localScale().x, t.localScale().y, 0, 0);
    case Prop::ScaleAxis: return Vec(t.localScale()[h.axis], 0, 0, 0);
    default: return h.from;
    }
}

template <TweenModule::Prop P> void TweenModule::writeAs(std::uint32_t i, Object& target, const Vec& v) {
    [[maybe_unused]] const Hot& h = hot_[i];
    if constexpr (P == Prop::Value) {
        return;
    } else if constexpr (P == Prop::Generic) {
        cold_[i].set(target, v);
    } else {
        auto& t = static_cast<Transform&>(target);
        if constexpr (P == Prop::Position) {
            if (t.parent()) t.setPosition(glm::vec3(v));
            else t.setLocalPosition(glm::vec3(v));
        } else if constexpr (P == Prop::LocalPosition) {
            t.setLocalPosition(glm::vec3(v));
        } else if constexpr (P == Prop::PositionAxis) {
            // A root's world position is its local one: no matrices needed.
            if (!t.parent()) {
                glm::vec3 p = t.localPosition();
                p[h.axis] = v.x;
                t.setLocalPosition(p);
                return;
            }
            glm::vec3 p = t.position();
            p[h.axis] = v.x;
            t.setPosition(p);
        } else if constexpr (P == Prop::LocalPositionAxis) {
            glm::vec3 p = t.localPosition();
            p[h.axis] = v.x;
            t.setLocalPosition(p);
        } else if constexpr (P == Prop::Scale) {
            t.setLocalScale(glm::vec3(v));
        } else if constexpr (P == Prop::ScaleXY) {
            t.setLocalScale({v.x, v.y, t.localScale().z});
        } else if constexpr (P == Prop::ScaleAxis) {
            glm::vec3 s = t.localScale();
            s[h.axis] = v.x;
            t.setLocalScale(s);
        } else {
            static_assert(P == Prop::LocalRotationAxis);
            t.setLocalRotation(glm::quat(v.w, v.x, v.y, v.z)); // v: the rotation, x y z w
        }
    }
}

template <TweenModule::Prop P>
[[gnu::always_inline]] inline void TweenModule::applyAs(std::uint32_t i, Object& target, float e) {
    Vec v;
    if constexpr (P == Prop::Value || P == Prop::PositionAxis || P == Prop::LocalPositionAxis || P == Prop::ScaleAxis ||
                  P == Prop::LocalRotationAxis) {
        // One number: the other lanes are zero at both ends, so only x needs working out.
        const Hot& h = hot_[i];
        v = {e == 0.0f ? h.from.x : e == 1.0f ? h.end.x : h.from.x + (h.end.x - h.from.x) * e, 0.0f, 0.0f, 0.0f};
    } else {
        v = valueAt(hot_[i], e);
    }
    hot_[i].current = v.x; // what the update callback of a one-number tween receives
    if constexpr (P == Prop::LocalRotationAxis) v = axisRotation(i, v.x);
    if constexpr (P != Prop::Value) {
        try {
            writeAs<P>(i, target, v);
        } catch (const std::exception& ex) {
            logError("tween: setting the value failed: {}", ex.what());
            kill(i);
        }
    }
}

bool TweenModule::finishLeg(std::uint32_t i, Object& target) {
    Hot& h = hot_[i];
    // Land exactly on the end of the last leg.
    if (h.loops > 1) {
        int last = h.loops - 1;
        if (h.loopType == LoopType::Incremental) {
            Vec delta = h.end - h.from;
            h.from += delta * static_cast<float>(last - h.legsDone);
            h.end += delta * static_cast<float>(last - h.legsDone);
        }
        h.legsDone = last;
    }
    bool backward = h.loopType == LoopType::PingPong && (h.legsDone & 1) != 0;
    float e = backward ? 0.0f : 1.0f;
    apply(i, target, e);
    if (hot_[i].state != State::Running) return false;
    if ((hot_[i].flags & kHasUpdate) && !callUpdate(i, e)) return false;
    const bool hasComplete = (hot_[i].flags & kHasComplete) != 0;
    // Dead before its completion runs, so the callback sees it as finished and may start
    // new tweens on the same target.
    kill(i);
    if (hasComplete) callComplete(i);
    return true;
}

bool TweenModule::callUpdate(std::uint32_t i, float eased) {
    const Hot& h = hot_[i];
    if ((h.flags & (kUpdateFn | kUpdateMethod)) != kUpdateFn) return callUpdateAny(i, eased);
    // Only a function, as most have: the short way.
    const std::uint32_t gen = h.gen;
    const float value = h.components == 1 ? h.current : eased;
    UpdateFn& fn = updateFn(i); // stays in place while it runs
    if (!fn) return true;
    try {
        fn(value);
    } catch (const std::exception& ex) {
        logError("tween: an update callback failed: {}", ex.what());
        if (hot_[i].gen == gen) kill(i);
    }
    return hot_[i].gen == gen;
}

bool TweenModule::callUpdateAny(std::uint32_t i, float eased) {
    const std::uint32_t gen = hot_[i].gen;
    const Hot& h = hot_[i];
    const std::uint16_t flags = h.flags;
    float value = h.components == 1 ? h.current : eased;
    try {
        if (flags & kUpdateFn) {
            UpdateFn& fn = updateFn(i); // stays in place while it runs
            if (fn) fn(value);
        }
        if ((flags & kUpdateMethod) && hot_[i].gen == gen) {
            Cold& c = cold_[i]; // a deque: stays in place too
            if (!c.updateMethod.empty() && !callNamed(c.updateTarget, c.updateAll, c.updateMethod, Arg(value)) &&
                !c.warnedUpdate && Object::resolve(c.updateTarget)) {
                c.warnedUpdate = true;
                logWarning("tween: {} has no method \"{}\" to call on update", describe(c.updateTarget, c.updateAll),
                           c.updateMethod);
            }
        }
    } catch (const std::exception& ex) {
        logError("tween: an update callback failed: {}", ex.what());
        if (hot_[i].gen == gen) kill(i);
    }
    return hot_[i].gen == gen;
}

void TweenModule::callComplete(std::uint32_t i) {
    Cold& c = cold_[i];
    try {
        if (c.onComplete) c.onComplete();
        if (!c.completeMethod.empty() && !callNamed(c.completeTarget, c.completeAll, c.completeMethod, Arg{}) &&
            Object::resolve(c.completeTarget))
            logWarning("tween: {} has no method \"{}\" to call on completion",
                       describe(c.completeTarget, c.completeAll), c.completeMethod);
    } catch (const std::exception& ex) {
        logError("tween: a completion callback failed: {}", ex.what());
    }
}

// ---- conveniences -----------------------------------------------------------------------

namespace tween {

namespace {
using Prop = TweenModule::Prop;
Tween make(Transform& t, Prop p, int axis, const glm::vec4& end, int n, float duration) {
    TweenModule* m = TweenModule::current();
    return m ? m->transformTween(t, p, axis, end, n, duration) : Tween{};
}
} // namespace

Tween value(Object& target, float from, float end, float duration) {
    TweenModule* m = TweenModule::current();
    return m ? m->value(target, from, end, duration) : Tween{};
}

Tween move(Transform& t, const glm::vec3& e, float d) { return make(t, Prop::Position, 0, {e, 0}, 3, d); }
Tween moveLocal(Transform& t, const glm::vec3& e, float d) { return make(t, Prop::LocalPosition, 0, {e, 0}, 3, d); }
Tween moveX(Transform& t, float e, float d) { return make(t, Prop::PositionAxis, 0, {e, 0, 0, 0}, 1, d); }
Tween moveY(Transform& t, float e, float d) { return make(t, Prop::PositionAxis, 1, {e, 0, 0, 0}, 1, d); }
Tween moveZ(Transform& t, float e, float d) { return make(t, Prop::PositionAxis, 2, {e, 0, 0, 0}, 1, d); }
Tween moveLocalX(Transform& t, float e, float d) { return make(t, Prop::LocalPositionAxis, 0, {e, 0, 0, 0}, 1, d); }
Tween moveLocalY(Transform& t, float e, float d) { return make(t, Prop::LocalPositionAxis, 1, {e, 0, 0, 0}, 1, d); }
Tween moveLocalZ(Transform& t, float e, float d) { return make(t, Prop::LocalPositionAxis, 2, {e, 0, 0, 0}, 1, d); }
Tween scale(Transform& t, const glm::vec3& e, float d) { return make(t, Prop::Scale, 0, {e, 0}, 3, d); }
Tween scaleXY(Transform& t, const glm::vec2& e, float d) { return make(t, Prop::ScaleXY, 0, {e, 0, 0}, 2, d); }
Tween scaleX(Transform& t, float e, float d) { return make(t, Prop::ScaleAxis, 0, {e, 0, 0, 0}, 1, d); }
Tween scaleY(Transform& t, float e, float d) { return make(t, Prop::ScaleAxis, 1, {e, 0, 0, 0}, 1, d); }
Tween scaleZ(Transform& t, float e, float d) { return make(t, Prop::ScaleAxis, 2, {e, 0, 0, 0}, 1, d); }
Tween rotateLocal(Transform& t, Axis axis, float e, float d) {
    return make(t, Prop::LocalRotationAxis, static_cast<int>(axis), {e, 0, 0, 0}, 1, d);
}

bool isTweening(const Object& target) {
    Engine* e = Engine::currentOrNull();
    TweenModule* m = e ? e->module<TweenModule>() : nullptr;
    return m && m->isTweening(target);
}
bool isTweening(TweenId id) {
    Engine* e = Engine::currentOrNull();
    TweenModule* m = e ? e->module<TweenModule>() : nullptr;
    return m && m->isTweening(id);
}
std::size_t kill(const Object& target) {
    Engine* e = Engine::currentOrNull();
    TweenModule* m = e ? e->module<TweenModule>() : nullptr;
    return m ? m->kill(target) : 0;
}
bool kill(TweenId id) {
    Engine* e = Engine::currentOrNull();
    TweenModule* m = e ? e->module<TweenModule>() : nullptr;
    return m && m->kill(id);
}
bool killFirst(const Object& target) {
    Engine* e = Engine::currentOrNull();
    TweenModule* m = e ? e->module<TweenModule>() : nullptr;
    return m && m->killFirst(target);
}

} // namespace tween

} // namespace eng
