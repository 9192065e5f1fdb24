#pragma once
// The running half of a state-machine animator: parameter values and the current
// state. Each update takes at most one transition (the first of the current state
// whose conditions hold), so a parameter change shows one step per frame. When bound
// to an AnimationPlayer, entering a state cross-fades to its clip.
#include "platform/anim/animator_controller.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace sf {

class AnimationPlayer;

class AnimatorMachine {
public:
    // Starts in the controller's entry state with every parameter at its default.
    explicit AnimatorMachine(std::shared_ptr<const AnimatorController> controller, AnimationPlayer* player = nullptr);

    // Sets a boolean parameter; false (and a log line) when the controller has none of that name.
    bool setBool(std::string_view name, bool value);
    // A parameter's value; false for an unknown name.
    bool getBool(std::string_view name) const;

    // Whether update() runs the state machine.
    bool enabled() const { return enabled_; }
    // Pauses or resumes the state machine; parameters can still be set while paused.
    void setEnabled(bool on) { enabled_ = on; }

    // Takes at most one transition, then advances the time in the current state by `dt`.
    void update(float dt);
    // Name of the current state.
    const std::string& currentState() const;
    // Seconds spent in the current state.
    float stateTime() const { return stateTime_; }

private:
    void enter(int state, float fade);
    bool ready(const AnimatorTransition& t) const;

    std::shared_ptr<const AnimatorController> controller_;
    AnimationPlayer* player_;
    std::vector<char> values_;
    int current_ = 0;
    float stateTime_ = 0;
    bool enabled_ = true;
};

} // namespace sf
