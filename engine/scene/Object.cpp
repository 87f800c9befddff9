/*
 * Gives every Object a slot in one table and an id made of the slot index and its generation, so
 * that an id can be checked after the object is gone. Freed slots are reused, last freed first.
 */
#include "engine/scene/Object.hpp"

#include <vector>

namespace eng {

struct ObjectTable {
    std::vector<ObjectSlot> slots{ObjectSlot{}}; // slot 0 stays empty so index 0 never resolves
    std::vector<std::uint32_t> free;
    std::size_t live = 0;

    void publish() {
        Object::s_slots = slots.data();
        Object::s_slotCount = static_cast<std::uint32_t>(slots.size());
    }
};

namespace {

ObjectTable& table() {
    // Never destroyed: objects that outlive static destruction still find their slots.
    static ObjectTable& t = *[] {
        auto* table = new ObjectTable;
        table->publish();
        return table;
    }();
    return t;
}

} // namespace

Object::Object() {
    auto& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Growth may move the slots, and resolve() reads them through the published pointer.
        t.publish();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].gen};
    ++t.live;
}

Object::~Object() {
    auto& t = table();
    ObjectSlot& s = t.slots[id_.index];
    s.object = nullptr;
    // Ids taken earlier stop matching: {5, 1} no longer resolves once slot 5 is at 2. Generation 0
    // is skipped because it means no object.
    if (++s.gen == 0) s.gen = 1;
    t.free.push_back(id_.index);
    --t.live;
}

std::size_t Object::liveCount() { return table().live; }

} // namespace eng
