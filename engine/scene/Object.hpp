#pragma once

#include <cstdint>
#include <type_traits>

namespace eng {

/// Identity of a live engine object: a slot index and the generation of its occupant.
/// A destroyed object's id never resolves again, so handles held by delayed calls,
/// sequences, tweens and references fail safe instead of dangling.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t gen = 0; ///< 0 = no object
    bool valid() const { return gen != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

/// One entry of the table of live objects.
struct ObjectSlot {
    class Object* object = nullptr;
    std::uint32_t gen = 1;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    /// The live object with this id, or nullptr once it is destroyed. Inline: every
    /// reference, delayed call and tween goes through it.
    static Object* resolve(ObjectId id) {
        if (id.index >= s_slotCount) return nullptr;
        const ObjectSlot& s = s_slots[id.index];
        return s.gen == id.gen ? s.object : nullptr;
    }
    /// Number of live objects (for tests and diagnostics).
    static std::size_t liveCount();

private:
    ObjectId id_;
    // A view of the table of slots, refreshed whenever the table grows.
    static inline const ObjectSlot* s_slots = nullptr;
    static inline std::uint32_t s_slotCount = 0;
    friend struct ObjectTable;
};

/// A weak reference to an engine object: null once the object is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    Ref& operator=(T* p) {
        id_ = p ? static_cast<const Object*>(p)->id() : ObjectId{};
        return *this;
    }

    T* get() const { return id_.valid() ? static_cast<T*>(Object::resolve(id_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    ObjectId id_;
};

} // namespace eng
