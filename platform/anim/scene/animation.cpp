/*
 * Joins a scene component to its clip player and to the sink that poses the objects. Playback
 * calls reach the player through player(), which loads the clips and resolves their paths on first
 * use. After that, advance moves time and evaluate writes the blended pose.
 */
#include "platform/anim/scene/animation.hpp"

#include "platform/anim/scene/scene_animation.hpp"
#include "platform/core/engine.hpp"

namespace sf {

// Clips load on first use rather than at construction, because the scene sets the
// fields after constructing the component, and another component's awake may reach
// this one before its own.
void Animation::bind() {
    if (bound_) return;
    bound_ = true;
    for (const AnimationClipAsset* asset : clips) {
        if (!asset) continue;
        for (const auto& c : asset->clips) player_.addClip(c->name, c);
    }
    player_.setPlayAutomatically(playAutomatically);
    if (!clip.empty()) player_.setDefaultClip(clip);
    // Comes after the clips are added, because the sink looks up the paths and channels their
    // tracks name.
    sink_.resolve(gameObject(), player_);
}

AnimationPlayer& Animation::player() {
    bind();
    return player_;
}

void Animation::rebind() {
    bind();
    // Resolving again also takes the objects' current local pose as the new rest pose, so a rebind
    // in mid-clip keeps the pose of that moment.
    sink_.resolve(gameObject(), player_);
}

bool Animation::Play() { return player().play(); }
bool Animation::Play(std::string_view name, PlayMode mode) { return player().play(name, mode); }
bool Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
    return player().crossFade(name, fadeLength, mode);
}
void Animation::Stop() { player().stop(); }
void Animation::Stop(std::string_view name) { player().stop(name); }
void Animation::Rewind(std::string_view name) { player().rewind(name); }
void Animation::Rewind() { player().rewind(); }
bool Animation::IsPlaying(std::string_view name) { return player().isPlaying(name); }
bool Animation::isPlaying() { return player().isPlaying(); }
bool Animation::HasClip(std::string_view name) { return player().hasClip(name); }
AnimationState* Animation::state(std::string_view name) { return player().state(name); }

void Animation::advance(float dt) { player().advance(dt); }

void Animation::evaluate() {
    bind();
    player_.evaluate(sink_);
}

void Animation::stopAndRestore() {
    // Clips stop first, so that a later evaluate does not blend them over the restored pose.
    player().stop();
    sink_.restore();
}

void Animation::awake() {
    bind();
    if (auto* module = engine().service<SceneAnimation>()) module->add(*this);
}

void Animation::start() {
    bind();
    // Copied again because the field may have changed since an earlier call made bind run.
    player_.setPlayAutomatically(playAutomatically);
    player_.start();
}

void Animation::onDestroy() {
    if (auto* module = engine().service<SceneAnimation>()) module->remove(*this);
}

void Animation::describe(TypeBuilder<Animation>& t) {
    // The cast picks the overload of Stop that takes no name.
    t.field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("clip", &Animation::clip)
        .op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

} // namespace sf
