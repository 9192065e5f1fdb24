#include "platform/core/component.hpp"

#include <exception>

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
