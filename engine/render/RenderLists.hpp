#pragma once

#include <algorithm>
#include <vector>

namespace eng::detail {

/// The enabled components of one kind, in the order they were enabled; the renderer walks
/// these instead of the whole scene. Components add and remove themselves.
template <class T> std::vector<T*>& enabledList() {
    static std::vector<T*> list;
    return list;
}
template <class T> void listRemove(T* c) {
    auto& v = enabledList<T>();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
template <class T> void listAdd(T* c) {
    listRemove(c);
    enabledList<T>().push_back(c);
}

} // namespace eng::detail
