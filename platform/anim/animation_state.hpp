#pragma once
// The playing state of one named clip inside an AnimationPlayer.
#include "platform/anim/animation_clip.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sf {

class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);

    // The name the clip was added under.
    const std::string& name() const { return name_; }
    // The clip this state plays.
    const AnimationClip& clip() const { return *clip_; }
    // Clip length in seconds.
    float length() const { return clip_->length; }

    // Playing time in seconds; not wrapped, so it runs past the length for looping clips.
    float time() const { return time_; }
    // Sets the playing time in seconds.
    void setTime(float t) { time_ = t; }
    // Time divided by length (0 for an empty clip); beyond 1 past the end.
    float normalizedTime() const;
    // Sets the time as a fraction of the length.
    void setNormalizedTime(float n) { time_ = n * clip_->length; }

    // Playback rate; negative plays backwards.
    float speed() const { return speed_; }
    // Sets the playback rate.
    void setSpeed(float s) { speed_ = s; }
    // Blend layer; higher layers are blended over lower ones.
    int layer() const { return layer_; }
    // Moves the clip to another layer.
    void setLayer(int l) { layer_ = l; }
    // Blend weight, 0..1.
    float weight() const { return weight_; }
    // Sets the weight and cancels a running fade.
    void setWeight(float w) { weight_ = w; fading_ = false; }
    // Whether the clip advances and contributes to the pose (i.e. is playing).
    bool enabled() const { return enabled_; }
    // Starts or pauses contributing without touching time or weight.
    void setEnabled(bool e) { enabled_ = e; }

private:
    friend class AnimationPlayer;
    friend class PoseBlender;

    void stop();
    void fadeTo(float target, float duration, bool stopAtZero);
    void step(float dt);

    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<int> trackPaths_;  // track index -> player path index, resolved when added
    float time_ = 0;
    float speed_ = 1;
    int layer_ = 0;
    float weight_ = 0;
    bool enabled_ = false;

    bool fading_ = false;
    bool stopAtZero_ = false;
    float fadeFrom_ = 0, fadeTarget_ = 0, fadeLength_ = 0, fadeElapsed_ = 0;
};

} // namespace sf
