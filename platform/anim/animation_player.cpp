/*
 * Keeps one playing state per clip name and turns the enabled ones into a pose. Starting a clip
 * also stops or fades out its rivals; advance moves times and fades on, and evaluate passes the
 * states to the blender in layer order. states_ owns the states while byLayer_ points at the same
 * objects in another order, so the two must change together. evaluate moves no time itself, so
 * advance comes first in a frame.
 */
#include "platform/anim/animation_player.hpp"

namespace sf {

void AnimationPlayer::addClip(std::string name, std::shared_ptr<const AnimationClip> clip) {
    auto s = std::make_unique<AnimationState>(name, clip);
    for (const auto& tr : clip->tracks) s->trackPaths_.push_back(addPath(tr.path));
    blender_.resize(paths_.size());
    // Replacing a clip destroys its old state, so pointers got earlier from state() dangle and
    // byLayer_ is rebuilt. The new state starts stopped, on layer 0. Paths of the old clip stay in
    // the table, which keeps existing indices valid.
    for (auto& existing : states_) {
        if (existing->name() == name) {
            existing = std::move(s);
            byLayer_.clear();
            for (auto& e : states_) byLayer_.push_back(e.get());
            return;
        }
    }
    if (defaultClip_.empty()) defaultClip_ = name;
    byLayer_.push_back(s.get());
    states_.push_back(std::move(s));
}

int AnimationPlayer::addPath(const std::string& path) {
    int i = pathIndex(path);
    // Clips that animate the same child share one index, so their poses can meet in the blender.
    if (i >= 0) return i;
    paths_.push_back(path);
    return static_cast<int>(paths_.size()) - 1;
}

int AnimationPlayer::pathIndex(std::string_view path) const {
    for (size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i] == path) return static_cast<int>(i);
    return -1;
}

void AnimationPlayer::setRestPose(int path, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    // Indices outside the table are ignored, so add the clip that brings a path before setting its
    // rest pose.
    if (path >= 0 && static_cast<size_t>(path) < paths_.size()) blender_.setRestPose(path, position, rotation, scale);
}

bool AnimationPlayer::hasClip(std::string_view name) const { return state(name) != nullptr; }

AnimationState* AnimationPlayer::state(std::string_view name) {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

const AnimationState* AnimationPlayer::state(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// A negative fadeLength stops the other clips at once, paused ones included. With a positive one
// only enabled clips fade, and paused clips keep their time and weight.
void AnimationPlayer::pushAside(const AnimationState& keep, PlayMode mode, float fadeLength) {
    for (auto& s : states_) {
        if (s.get() == &keep) continue;
        if (mode == PlayMode::StopSameLayer && s->layer() != keep.layer()) continue;
        if (fadeLength < 0) s->stop();
        else if (s->enabled()) s->fadeTo(0, fadeLength, true);
    }
}

bool AnimationPlayer::play(std::string_view name, PlayMode mode) {
    AnimationState* s = state(name);
    if (!s) return false;
    pushAside(*s, mode, -1);
    s->enabled_ = true;
    // setWeight also cancels a fade-out left by an earlier cross-fade, which would otherwise stop
    // this clip at weight 0. The time is left alone, so a paused clip resumes where it was.
    s->setWeight(1);
    return true;
}

bool AnimationPlayer::play() { return !defaultClip_.empty() && play(defaultClip_); }

void AnimationPlayer::start() {
    if (playAutomatically_) play();
}

bool AnimationPlayer::crossFade(std::string_view name, float fadeLength, PlayMode mode) {
    AnimationState* s = state(name);
    if (!s) return false;
    // A clip that is still playing fades from its present weight, say 0.4 while fading out; a
    // disabled one may hold an old weight and must start from 0.
    if (!s->enabled_) s->weight_ = 0;
    s->enabled_ = true;
    s->fadeTo(1, fadeLength, false);
    pushAside(*s, mode, fadeLength <= 0 ? -1 : fadeLength);
    return true;
}

void AnimationPlayer::stop(std::string_view name) {
    if (AnimationState* s = state(name)) s->stop();
}

void AnimationPlayer::stop() {
    for (auto& s : states_) s->stop();
}

void AnimationPlayer::rewind(std::string_view name) {
    if (AnimationState* s = state(name)) s->time_ = 0;
}

void AnimationPlayer::rewind() {
    for (auto& s : states_) s->time_ = 0;
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled();
}

bool AnimationPlayer::isPlaying() const {
    for (const auto& s : states_)
        if (s->enabled()) return true;
    return false;
}

void AnimationPlayer::advance(float dt) {
    for (auto& s : states_) s->step(dt);
}

void AnimationPlayer::evaluate(PoseSink& sink) {
    // Insertion sort: layers change rarely, so the order is nearly always sorted
    // already, and unlike std::stable_sort this never allocates.
    for (size_t i = 1; i < byLayer_.size(); ++i) {
        AnimationState* s = byLayer_[i];
        size_t j = i;
        // The strict comparison keeps clips of equal layer in their present order: layers 0, 1, 0
        // become 0, 0, 1 with the first clip still first.
        for (; j > 0 && byLayer_[j - 1]->layer() > s->layer(); --j) byLayer_[j] = byLayer_[j - 1];
        byLayer_[j] = s;
    }
    blender_.blend(byLayer_, sink);
}

} // namespace sf
