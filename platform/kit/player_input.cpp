/*
 * Turns the engine's input sample into cached button and axis fields, which serve two views in
 * turn: a frame's and a physics step's. The accessors and update() go through fresh(), which
 * refills the fields only when the frame or the step has changed. Outside a step, fillFrame()
 * copies the sample and latches its presses into a small ring. Inside one, fillStep() makes the
 * same copy and then replaces the press fields with what the ring gathered. The presses travel
 * between fields and ring as a bit mask ordered by the table in presses().
 */
#include "platform/kit/player_input.hpp"

#include <span>

#include "platform/core/engine.hpp"

namespace sf {

const PlayerInput& PlayerInput::fresh() const {
    const Time& t = time();
    if (t.inFixedStep) {
        if (stepTime_ != t.fixedTime) {
            fillStep();
            stepTime_ = t.fixedTime;
            // Both views write the same fields, so filling one marks the other stale. Otherwise a
            // frame view filled before a step and read again after it in the same frame would
            // still show the step's presses.
            sampleFrame_ = -1;
        }
    } else if (sampleFrame_ != t.frameCount) {
        fillFrame();
        sampleFrame_ = t.frameCount;
        stepTime_ = -1;
    }
    return *this;
}

void PlayerInput::fillFrame() const {
    const Input& in = input();
    usePress_ = in.pressed(inputs::use);
    useHold_ = in.held(inputs::use);
    // Aim assist's fire on sight holds the trigger as the fire button does.
    firePress_ = in.pressed(inputs::fire) || in.pressed(inputs::sightFire);
    fireHold_ = in.held(inputs::fire) || in.held(inputs::sightFire);
    reloadPress_ = in.pressed(inputs::reload);
    zoomPress_ = in.pressed(inputs::aim);
    zoomHold_ = in.held(inputs::aim);
    meleePress_ = in.pressed(inputs::melee);
    grenadePress_ = in.pressed(inputs::grenade);
    grenadeHold_ = in.held(inputs::grenade);
    fireModePress_ = in.pressed(inputs::fireMode);
    xboxDpadUpPress_ = in.pressed(inputs::dpadUp);
    flashlightPress_ = in.pressed(inputs::flashlight);
    jumpPress_ = in.pressed(inputs::jump);
    jumpHold_ = in.held(inputs::jump);
    crouchPress_ = in.pressed(inputs::crouch);
    crouchHold_ = in.held(inputs::crouch);
    sprintHold_ = in.held(inputs::sprint);
    holsterPress_ = in.pressed(inputs::holsterWeapon);
    dropPress_ = in.pressed(inputs::dropWeapon);
    selectNextPress_ = in.pressed(inputs::nextWeapon);
    selectPreviousPress_ = in.pressed(inputs::previousWeapon);
    moveX_ = in.axis(inputs::moveX);
    moveY_ = in.axis(inputs::moveY);
    lookX_ = in.axis(inputs::lookX);
    lookY_ = in.axis(inputs::lookY);
    assistedLookX_ = in.axis(inputs::assistedLookX);
    assistedLookY_ = in.axis(inputs::assistedLookY);
    // Inside a physics step the engine still holds the previous frame's sample.
    const long long sample = time().inFixedStep ? time().frameCount - 1 : time().frameCount;
    // A sample is latched once, however often the fields are refilled. Frame 10 latches sample 10;
    // a step in frame 11 computes 11 - 1 = 10 and skips it, so a press that a step has already
    // consumed is not queued again.
    if (latchedFrame_ != sample) {
        latchedFrame_ = sample;
        // Samples without a press take no slot. The index wraps from 3 to 0, so a fifth pressed
        // sample overwrites the oldest.
        if (unsigned mask = pressMask()) {
            latched_[nextLatch_] = {time().inFixedStep ? time().time - time().fixedDeltaTime : time().time, mask};
            nextLatch_ = (nextLatch_ + 1) % latched_.size();
        }
    }
}

// The order matters: fillFrame() may still latch the newest sample, so it runs before the ring is
// read, and setPresses() comes last because fillFrame() has written that sample's raw presses.
void PlayerInput::fillStep() const {
    // Holds and axes of the latest sample; presses of the samples taken since the
    // previous physics step (older ones went by unread and are dropped).
    fillFrame();
    // With fixedTime 1.00 and a step of 0.02 the limit is just under 0.98: a press stamped 0.985
    // counts, one stamped 0.97 does not. The small margin keeps a stamp equal to the previous
    // step's time from failing through rounding.
    const double previousStep = time().fixedTime - time().fixedDeltaTime - 1e-9;
    unsigned mask = 0;
    for (auto& l : latched_) {
        if (l.time >= previousStep) mask |= l.presses;
        // Cleared whether it counted or not, so a later step cannot report the same press again.
        l.presses = 0;
    }
    setPresses(mask);
}

// The press states, in a fixed order for the latch's bit mask.
std::span<bool PlayerInput::* const> PlayerInput::presses() {
    // Static because the returned span points into it. An entry's index is its bit, and holds and
    // axes are left out, so setPresses() does not touch them.
    static constexpr bool PlayerInput::*table[] = {
        &PlayerInput::usePress_,        &PlayerInput::firePress_,       &PlayerInput::reloadPress_,
        &PlayerInput::zoomPress_,       &PlayerInput::meleePress_,      &PlayerInput::grenadePress_,
        &PlayerInput::fireModePress_,   &PlayerInput::xboxDpadUpPress_, &PlayerInput::flashlightPress_,
        &PlayerInput::jumpPress_,       &PlayerInput::crouchPress_,     &PlayerInput::holsterPress_,
        &PlayerInput::dropPress_,       &PlayerInput::selectNextPress_, &PlayerInput::selectPreviousPress_};
    return table;
}

// Bit i stands for entry i of presses(): fire (1) and jump (9) together give 2 + 512 = 514.
unsigned PlayerInput::pressMask() const {
    unsigned mask = 0;
    for (unsigned i = 0; i < presses().size(); ++i)
        if (this->*presses()[i]) mask |= 1u << i;
    return mask;
}

// Writes false as well as true, so a raw press whose bit is not in the mask is cleared.
void PlayerInput::setPresses(unsigned mask) const {
    // Member pointers do not carry `mutable`; the state is this component's own cache.
    auto* self = const_cast<PlayerInput*>(this);
    for (unsigned i = 0; i < presses().size(); ++i) self->*presses()[i] = (mask >> i) & 1u;
}

// These bind the fields directly and bypass fresh(), so a reader by name gets whatever the last
// fill left.
void PlayerInput::describe(TypeBuilder<PlayerInput>& t) {
    // Read by name after the frame's update (scenarios, tests); scenes set none of them.
    t.hidden("usePress", &PlayerInput::usePress_)
        .hidden("useHold", &PlayerInput::useHold_)
        .hidden("firePress", &PlayerInput::firePress_)
        .hidden("fireHold", &PlayerInput::fireHold_)
        .hidden("reloadPress", &PlayerInput::reloadPress_)
        .hidden("zoomPress", &PlayerInput::zoomPress_)
        .hidden("zoomHold", &PlayerInput::zoomHold_)
        .hidden("meleePress", &PlayerInput::meleePress_)
        .hidden("grenadePress", &PlayerInput::grenadePress_)
        .hidden("grenadeHold", &PlayerInput::grenadeHold_)
        .hidden("fireModePress", &PlayerInput::fireModePress_)
        .hidden("xboxDpadUpPress", &PlayerInput::xboxDpadUpPress_)
        .hidden("flashlightPress", &PlayerInput::flashlightPress_)
        .hidden("jumpPress", &PlayerInput::jumpPress_)
        .hidden("jumpHold", &PlayerInput::jumpHold_)
        .hidden("crouchPress", &PlayerInput::crouchPress_)
        .hidden("crouchHold", &PlayerInput::crouchHold_)
        .hidden("sprintHold", &PlayerInput::sprintHold_)
        .hidden("holsterPress", &PlayerInput::holsterPress_)
        .hidden("dropPress", &PlayerInput::dropPress_)
        .hidden("selectNextPress", &PlayerInput::selectNextPress_)
        .hidden("selectPreviousPress", &PlayerInput::selectPreviousPress_)
        .hidden("moveX", &PlayerInput::moveX_)
        .hidden("moveY", &PlayerInput::moveY_)
        .hidden("lookX", &PlayerInput::lookX_)
        .hidden("lookY", &PlayerInput::lookY_);
}

} // namespace sf
