/*
 * Runs a controller: update tests the current state's transitions in order and enters the target
 * of the first that is ready. Entering a state resets its time and, with a player, starts its
 * clip. The machine reads the player's clip time but does not advance it, so the owner must
 * advance the player separately. The player is not owned and must outlive the machine.
 */
#include "platform/anim/animator_machine.hpp"

#include "platform/anim/animation_player.hpp"
#include "platform/core/log.hpp"

#include <string>

namespace sf {

AnimatorMachine::AnimatorMachine(std::shared_ptr<const AnimatorController> controller, AnimationPlayer* player)
    : controller_(std::move(controller)), player_(player) {
    // values_ runs parallel to the controller's parameters, so one index serves both.
    for (const auto& p : controller_->parameters) values_.push_back(p.second);
    enter(controller_->entry, 0);
}

bool AnimatorMachine::setBool(std::string_view name, bool value) {
    int i = controller_->parameterIndex(name);
    if (i < 0) {
        log("AnimatorMachine: parameter '" + std::string(name) + "' does not exist");
        return false;
    }
    values_[static_cast<size_t>(i)] = value;
    return true;
}

bool AnimatorMachine::getBool(std::string_view name) const {
    int i = controller_->parameterIndex(name);
    return i >= 0 && values_[static_cast<size_t>(i)];
}

const std::string& AnimatorMachine::currentState() const {
    return controller_->states[static_cast<size_t>(current_)].name;
}

bool AnimatorMachine::ready(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions)
        if (static_cast<bool>(values_[static_cast<size_t>(c.parameter)]) != c.value) return false;
    if (t.exitTime < 0) return true;
    const auto& def = controller_->states[static_cast<size_t>(current_)];
    // Without a bound clip the exit time counts in seconds of the state.
    if (player_ && !def.clip.empty()) {
        // With a clip of 2 s, exitTime 0.5 opens the gate at clip time 1 s. If the player lacks
        // the clip, the state's own seconds count instead.
        if (const AnimationState* s = player_->state(def.clip)) return s->normalizedTime() >= t.exitTime;
    }
    return stateTime_ >= t.exitTime;
}

void AnimatorMachine::update(float dt) {
    if (!enabled_) return;
    for (const auto& t : controller_->states[static_cast<size_t>(current_)].transitions) {
        if (ready(t)) {
            enter(t.target, t.fade);
            // enter has changed current_, so going on would test the old state's transitions
            // against the new state.
            break;
        }
    }
    // This also runs after a transition, so a new state ends its first update at dt, not 0.
    stateTime_ += dt;
}

void AnimatorMachine::enter(int state, float fade) {
    current_ = state;
    stateTime_ = 0;
    const auto& def = controller_->states[static_cast<size_t>(state)];
    // A state without a clip leaves the player alone, so the previous state's clip plays on.
    if (!player_ || def.clip.empty()) return;
    if (AnimationState* s = player_->state(def.clip)) {
        // crossFade keeps a clip's time, so it is reset here; a transition back to the same state
        // therefore restarts the clip.
        s->setTime(0);
        s->setSpeed(def.speed);
        player_->crossFade(def.clip, fade, PlayMode::StopSameLayer);
    }
}

} // namespace sf
