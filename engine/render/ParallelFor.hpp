#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace eng {

/// Runs fn(i) for every i in [0, count) on up to `maxThreads` threads, the caller's among
/// them, and returns when every call is done. Calls for different i must not touch the
/// same data; which thread runs which i is left open, so results must not depend on it.
template <class Fn> void parallelFor(std::size_t count, Fn&& fn, unsigned maxThreads = 8) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto threads = static_cast<std::size_t>(std::min({cores, std::max(1u, maxThreads)}));
    const std::size_t extra = std::min(threads, count) > 0 ? std::min(threads, count) - 1 : 0;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) fn(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(extra);
    for (std::size_t t = 0; t < extra; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

} // namespace eng
