#pragma once

#include "engine/scene/Object.hpp"
#include "engine/support/Sequence.hpp"

#include <memory>
#include <vector>

namespace eng {

class Component;
class GameObject;

/// Runs the timed sequences of one engine. Each belongs to the object of the component
/// that started it: deactivating or destroying that object ends it and frees its frames.
class SequenceRunner {
public:
    ~SequenceRunner();
    void start(Component& owner, Sequence seq, double now, std::uint64_t frame);
    /// Resumes every sequence whose wait is over.
    void tick(double now, std::uint64_t frame);
    void stopAllOf(const GameObject& obj);
    void stopAllOf(const Component& comp);
    std::size_t running() const;
    void clear();

    /// The running chain's clock (for the awaiters).
    double now() const { return now_; }
    std::uint64_t frame() const { return frame_; }

private:
    struct Entry {
        detail::SequenceState state;
        Sequence root;
        ObjectId object;
        ObjectId component;
        bool cancelled = false;
    };
    void resume(Entry& e);
    void compact();
    /// Ends every sequence whose `owner` (its object or its component) is `id`.
    void stopWhere(ObjectId Entry::*owner, ObjectId id);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> joining_; // started during a tick
    Entry* executing_ = nullptr;
    bool ticking_ = false;
    double now_ = 0.0;
    std::uint64_t frame_ = 0;
};

} // namespace eng
