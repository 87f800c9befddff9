#include "engine/scene/Object.hpp"

#include <vector>

namespace eng {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t gen = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty so index 0 never resolves
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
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
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].gen};
    ++t.live;
}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    if (++s.gen == 0) s.gen = 1;
    t.free.push_back(id_.index);
    --t.live;
}

Object* Object::resolve(ObjectId id) {
    auto& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.gen == id.gen ? s.object : nullptr;
}

std::size_t Object::liveCount() { return table().live; }

} // namespace eng
