/*
 * Keeps an animator on the engine's roster from awake() until it is destroyed.
 */
#include "platform/core/animator.hpp"

#include "platform/core/engine.hpp"

namespace sf {

void Animator::awake() { engine().roster<Animator>().add(*this, slot_); }

void Animator::onDestroy() {
    engine().roster<Animator>().remove(slot_);
    driver.reset();
}

} // namespace sf
