/*
 * Runs the state machine of one Animator. Each update compares the component's enabled state with
 * the last one seen, copies its parameters into the machine and then steps it. The machine drives
 * the player of the Animation found on the same object at construction, or none.
 */
#include "platform/anim/scene/animator_binding.hpp"

#include <algorithm>

#include "platform/anim/scene/animation.hpp"
#include "platform/anim/scene/animator_controller_asset.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/asset.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"

namespace sf {

AnimatorBinding::AnimatorBinding(Animator& animator, AssetDatabase& assets)
    : animator_(&animator), objectId_(animator.gameObject().id()), controllerName_(animator.controller) {
    auto* asset = assets.find<AnimatorControllerAsset>(controllerName_);
    if (!asset) {
        log("Animator on '" + animator.gameObject().path() + "': no animator controller '" + controllerName_ + "'");
        // The machine stays null and update returns at once. The binding still matches its
        // Animator, so it is kept and the message is not repeated each frame.
        return;
    }
    controller_ = asset->controller;
    animation_ = animator.gameObject().getComponent<Animation>();
    restart();
}

bool AnimatorBinding::matches(const Animator& animator) const {
    // Compares against the live component only: the pointer kept here may be stale.
    return animator_ == &animator && objectId_ == animator.gameObject().id() &&
           controllerName_ == animator.controller;
}

void AnimatorBinding::restart() {
    // The machine gets a plain pointer to the player, so it must be dropped before that Animation
    // goes away.
    machine_ = std::make_unique<AnimatorMachine>(controller_, animation_ ? &animation_->player() : nullptr);
}

void AnimatorBinding::update(float dt) {
    if (!machine_) return;
    const bool on = animator_->isActiveAndEnabled();
    // Only a change does work here. Since running_ starts true, an Animator first seen disabled
    // still gets its clips stopped, and an enabled one is not restarted twice.
    if (on != running_) {
        running_ = on;
        if (!on && animation_) animation_->stopAndRestore();
        if (on) restart();
    }
    machine_->setEnabled(on);
    if (!on) return;
    for (const auto& [name, value] : animator_->parameters()) {
        if (controller_->parameterIndex(name) >= 0) {
            machine_->setBool(name, value);
        } else if (std::find(unknownReported_.begin(), unknownReported_.end(), name) == unknownReported_.end()) {
            // Remembering the name limits the log to one line per unknown parameter for the life
            // of the binding.
            unknownReported_.push_back(name);
            log("Animator on '" + animator_->gameObject().path() + "': controller '" + controllerName_ +
                "' has no parameter '" + name + "'");
        }
    }
    machine_->update(dt);
}

} // namespace sf
