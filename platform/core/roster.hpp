#pragma once
// The members of one kind that a service walks each frame (the listener, animators, clip
// players), so it never searches every component. Members join when they awake and
// leave when destroyed, both in constant time: leaving leaves a hole that walks skip,
// and the holes are squeezed out once they are half the list, never during a walk.
// Members are walked in joining order.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace sf {

// Where a member sits in a roster; each member keeps one for the roster it is in.
struct RosterSlot {
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t index = kNone;
    bool joined() const { return index != kNone; }
};

template <class T> class Roster {
public:
    void add(T& member, RosterSlot& slot) {
        if (slot.joined()) return;
        slot.index = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({&member, &slot});
        ++count_;
    }
    void remove(RosterSlot& slot) {
        if (!slot.joined()) return;
        entries_[slot.index] = {};
        slot.index = RosterSlot::kNone;
        --count_;
        squeeze();
    }
    // Calls f(member) for each member; members that join meanwhile wait for the next walk.
    template <class F> void forEach(F&& f) {
        ++walking_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (T* m = entries_[i].member) f(*m);
        --walking_;
        squeeze();
    }
    // The first member for which pred(member) holds, or nullptr.
    template <class P> T* find(P&& pred) const {
        for (const Entry& e : entries_)
            if (e.member && pred(*e.member)) return e.member;
        return nullptr;
    }
    std::size_t size() const { return count_; }

private:
    struct Entry {
        T* member = nullptr;
        RosterSlot* slot = nullptr;
    };
    void squeeze() {
        if (walking_ > 0 || (entries_.size() - count_) * 2 <= entries_.size()) return;
        std::size_t to = 0;
        for (const Entry& e : entries_) {
            if (!e.member) continue;
            e.slot->index = static_cast<std::uint32_t>(to);
            entries_[to++] = e;
        }
        entries_.resize(to);
    }

    std::vector<Entry> entries_;
    std::size_t count_ = 0;
    int walking_ = 0;
};

} // namespace sf
