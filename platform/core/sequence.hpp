#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
// A sequence is started by name on its component and runs at once, inside the starting
// call, up to its first wait. Waits take their clock explicitly:
//   co_await WaitSeconds{5};      // game time: stands still while the time scale is 0
//   co_await NextFrame{};         // resumes in the next frame's sequence phase
//   co_await WaitRealSeconds{1};  // unscaled time
//   co_await WaitAudioTime{t};    // until the audio clock reaches t
//   co_await WaitUntil{[&]{ return done; }};
// Several sequences may share a name; stopping by name stops all of them on that
// component. Every sequence ends when its component's object is destroyed or deactivated.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser toolchain's library still has the coroutine types under experimental/;
// its compiler finds the traits there itself.
#include <experimental/coroutine>
namespace std {
using experimental::coroutine_handle;
using experimental::suspend_always;
using experimental::suspend_never;
} // namespace std
#endif
#include <cstddef>
#include <functional>
#include <string>

namespace sf {

class Component;

enum class WaitKind { None, Frame, GameTime, RealTime, AudioTime, Predicate };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> predicate;
        long long frameStarted = 0;
        Component* owner = nullptr;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a pool of reused blocks, so starting a sequence in play (a
        // reload, a blink) touches the heap only for a frame larger than any before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Gives up ownership of the coroutine (the sequence runner takes it).
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool valid() const { return handle_ != nullptr; }

private:
    Handle handle_ = nullptr;
};

namespace detail {
double gameTimeOf(const Component& c);
double realTimeOf(const Component& c);
long long frameOf(const Component& c);
} // namespace detail

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        p.wait = WaitKind::GameTime;
        p.until = detail::gameTimeOf(*p.owner) + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        p.wait = WaitKind::RealTime;
        p.until = detail::realTimeOf(*p.owner) + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitAudioTime {
    double audioTime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::AudioTime;
        h.promise().until = audioTime;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        p.wait = WaitKind::Frame;
        p.frameStarted = detail::frameOf(*p.owner);
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) {
        h.promise().wait = WaitKind::Predicate;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

} // namespace sf
