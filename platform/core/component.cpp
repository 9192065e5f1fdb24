#include "platform/core/component.hpp"

#include <cstddef>
#include <exception>
#include <mutex>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace sf {

Engine& Component::engine() const { return object_->engine(); }
const Time& Component::time() const { return engine().time(); }
Input& Component::input() const { return engine().input(); }
Random& Component::random() const { return engine().random(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    engine().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy() && !destroyPending_;
}

void Component::startSequence(std::string_view name, Sequence sequence) {
    engine().startSequence(*this, name, std::move(sequence));
}
void Component::stopSequence(std::string_view name) { engine().stopSequences(*this, name, false); }
void Component::stopAllSequences() { engine().stopSequences(*this, {}, true); }
int Component::sequenceCount(std::string_view name) const { return engine().sequenceCount(*this, name); }

// --- Sequence plumbing

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

namespace {
// Coroutine frames, by size rounded up to kFrameGrain bytes. The first kArenaBytes are
// carved from a static block, so the sequences of a level never reach the heap; a freed
// frame waits on its size's list for the next sequence of that size. Frames larger than
// kLargestPooled, or made once the block is used up, come from the heap and return to it.
constexpr std::size_t kFrameGrain = 64, kLargestPooled = 4096, kArenaBytes = 256 * 1024;
struct FreeFrame {
    FreeFrame* next;
};
struct FramePool {
    alignas(std::max_align_t) std::byte arena[kArenaBytes];
    std::size_t used = 0;
    FreeFrame* free[kLargestPooled / kFrameGrain + 1] = {};
    std::mutex mutex; // tests run engines on more than one thread
    bool owns(const void* p) const {
        return p >= static_cast<const void*>(arena) && p < static_cast<const void*>(arena + kArenaBytes);
    }
};
FramePool& framePool() {
    static FramePool pool;
    return pool;
}
} // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t grains = (size + kFrameGrain - 1) / kFrameGrain;
    if (size <= kLargestPooled) {
        FramePool& pool = framePool();
        std::lock_guard lock(pool.mutex);
        if (FreeFrame* f = pool.free[grains]) {
            pool.free[grains] = f->next;
            return f;
        }
        if (pool.used + grains * kFrameGrain <= kArenaBytes) {
            void* p = pool.arena + pool.used;
            pool.used += grains * kFrameGrain;
            return p;
        }
    }
    return ::operator new(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    FramePool& pool = framePool();
    if (!pool.owns(frame)) {
        ::operator delete(frame);
        return;
    }
    const std::size_t grains = (size + kFrameGrain - 1) / kFrameGrain;
    std::lock_guard lock(pool.mutex);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.free[grains];
    pool.free[grains] = f;
}

void Sequence::promise_type::unhandled_exception() {
    // Game code does not throw; a throw inside a sequence is a programming error.
    try {
        throw;
    } catch (const std::exception& e) {
        log(std::string("sequence aborted: ") + e.what());
    } catch (...) {
        log("sequence aborted");
    }
}

namespace detail {
double gameTimeOf(const Component& c) { return c.time().time; }
double realTimeOf(const Component& c) { return c.time().unscaledTime; }
long long frameOf(const Component& c) { return c.time().frameCount; }
} // namespace detail

} // namespace sf
