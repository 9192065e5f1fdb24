#include "platform/kit/player_input.hpp"

#include "platform/core/engine.hpp"

namespace sf {

const PlayerInput& PlayerInput::fresh() const {
    const Time& t = time();
    // During the physics steps of a frame the engine still holds the previous frame's
    // sample; it samples this frame's input only after them.
    long long current = t.inFixedStep ? t.frameCount - 1 : t.frameCount;
    if (sampleFrame_ != current) {
        fill();
        sampleFrame_ = current;
    }
    return *this;
}

void PlayerInput::fill() const {
    const Input& in = input();
    usePress_ = in.pressed(inputs::use);
    useHold_ = in.held(inputs::use);
    firePress_ = in.pressed(inputs::fire);
    fireHold_ = in.held(inputs::fire);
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
}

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
