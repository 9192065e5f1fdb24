/*
 * Advances the time and weight of one clip while it is enabled. fadeTo records a timed fade and
 * step carries it out linearly, so a disabled clip's fade stands still. A clip that stops goes
 * back to time 0 and weight 0 with no fade pending.
 */
#include "platform/anim/animation_state.hpp"

#include <algorithm>

namespace sf {

AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)) {}

float AnimationState::normalizedTime() const {
    return clip_->length > 0 ? time_ / clip_->length : 0.0f;
}

void AnimationState::stop() {
    enabled_ = false;
    time_ = 0;
    weight_ = 0;
    fading_ = false;
}

void AnimationState::fadeTo(float target, float duration, bool stopAtZero) {
    if (duration <= 0) {
        weight_ = target;
        fading_ = false;
        if (stopAtZero && target <= 0) stop();
        return;
    }
    fading_ = true;
    stopAtZero_ = stopAtZero;
    // Starting from the current weight lets a new fade replace a running one without a jump.
    fadeFrom_ = weight_;
    fadeTarget_ = target;
    fadeLength_ = duration;
    fadeElapsed_ = 0;
}

void AnimationState::step(float dt) {
    if (!enabled_) return;
    time_ += dt * speed_;
    const float len = clip_->length;
    // Time exactly at the end still plays. Played backwards, a Once clip must start above 0, or
    // its first step stops it.
    if (clip_->wrap == WrapMode::Once && (time_ > len || time_ < 0)) {
        stop();
        return;
    }
    if (!fading_) return;
    fadeElapsed_ += dt;
    const float u = std::min(fadeElapsed_ / fadeLength_, 1.0f);
    // Fading from 0 to 1 over 0.3 s, the weight is 0.5 after 0.15 s.
    weight_ = fadeFrom_ + (fadeTarget_ - fadeFrom_) * u;
    if (u >= 1) {
        fading_ = false;
        if (stopAtZero_ && fadeTarget_ <= 0) stop();
    }
}

} // namespace sf
