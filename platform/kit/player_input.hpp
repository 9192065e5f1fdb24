#pragma once
// The kit's player input role: this frame's button states and axes of the player, in
// the kit's own words (use, fire, zoom, melee, ...), read from the engine's input state.
//
// Filled lazily: every accessor first makes sure the state holds the input sample that
// is current right now, and update() does the same. Components are updated in creation
// order, so a reader updated before this component would otherwise see last frame's
// buttons.
//
// Physics steps run before the frame samples its input, and a frame may run no step at
// all (at 60 frames a second, one in six). A press read from a physics step (the use
// button in a trigger volume) therefore means "went down since the previous physics
// step": every press is seen by exactly one step, the first after it was sampled, and
// none is lost in a frame without steps. Held buttons and axes in a step are those of
// the latest sample.
#include <array>
#include <span>

#include "platform/core/fields.hpp"

namespace sf {

class PlayerInput : public Component {
    SF_COMPONENT(PlayerInput)
public:
    bool usePress() const { return fresh().usePress_; }
    bool useHold() const { return fresh().useHold_; }
    bool firePress() const { return fresh().firePress_; }
    bool fireHold() const { return fresh().fireHold_; }
    bool reloadPress() const { return fresh().reloadPress_; }
    bool zoomPress() const { return fresh().zoomPress_; }
    bool zoomHold() const { return fresh().zoomHold_; }
    bool meleePress() const { return fresh().meleePress_; }
    bool grenadePress() const { return fresh().grenadePress_; }
    bool grenadeHold() const { return fresh().grenadeHold_; }
    bool fireModePress() const { return fresh().fireModePress_; }
    bool xboxDpadUpPress() const { return fresh().xboxDpadUpPress_; }
    bool flashlightPress() const { return fresh().flashlightPress_; }
    bool jumpPress() const { return fresh().jumpPress_; }
    bool jumpHold() const { return fresh().jumpHold_; }
    bool crouchPress() const { return fresh().crouchPress_; }
    bool crouchHold() const { return fresh().crouchHold_; }
    bool sprintHold() const { return fresh().sprintHold_; }
    bool holsterPress() const { return fresh().holsterPress_; }
    bool dropPress() const { return fresh().dropPress_; }
    bool selectNextPress() const { return fresh().selectNextPress_; }
    bool selectPreviousPress() const { return fresh().selectPreviousPress_; }
    float moveX() const { return fresh().moveX_; }  // strafe, -1 left .. 1 right
    float moveY() const { return fresh().moveY_; }  // -1 back .. 1 forward
    float lookX() const { return fresh().lookX_; }  // degrees of yaw this frame
    float lookY() const { return fresh().lookY_; }  // degrees of pitch this frame, up positive
    // The part of the look from touch and the gamepad stick, which aim assist may slow.
    float assistedLookX() const { return fresh().assistedLookX_; }
    float assistedLookY() const { return fresh().assistedLookY_; }

    void update() override { fresh(); }
    static void describe(TypeBuilder<PlayerInput>& t);

private:
    const PlayerInput& fresh() const;
    void fillFrame() const;
    void fillStep() const;
    static std::span<bool PlayerInput::* const> presses();
    unsigned pressMask() const;
    void setPresses(unsigned mask) const;

    mutable bool usePress_ = false, useHold_ = false, firePress_ = false, fireHold_ = false;
    mutable bool reloadPress_ = false, zoomPress_ = false, zoomHold_ = false, meleePress_ = false;
    mutable bool grenadePress_ = false, grenadeHold_ = false, fireModePress_ = false;
    mutable bool xboxDpadUpPress_ = false, flashlightPress_ = false;
    mutable bool jumpPress_ = false, jumpHold_ = false, crouchPress_ = false, crouchHold_ = false;
    mutable bool sprintHold_ = false, holsterPress_ = false, dropPress_ = false;
    mutable bool selectNextPress_ = false, selectPreviousPress_ = false;
    mutable float moveX_ = 0, moveY_ = 0, lookX_ = 0, lookY_ = 0, assistedLookX_ = 0, assistedLookY_ = 0;
    // Which view the state holds: a frame's sample, or a physics step's.
    mutable long long sampleFrame_ = -1; // frame view of this frame (-1: none yet)
    mutable double stepTime_ = -1;       // step view of the step at this time (-1: none)
    // Presses of recent samples, with the game time of the sample, for the step view.
    struct Latched {
        double time = 0;
        unsigned presses = 0;
    };
    mutable std::array<Latched, 4> latched_{};
    mutable size_t nextLatch_ = 0;
    mutable long long latchedFrame_ = -1; // last sample whose presses were latched
};

} // namespace sf
