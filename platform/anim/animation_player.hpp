#pragma once
// A clip player without a scene: named clips with their playing states, advanced on
// game time and blended into local poses written to a PoseSink. Track paths are
// resolved to indices when a clip is added; advancing and evaluating never allocate.
#include "platform/anim/animation_state.hpp"
#include "platform/anim/pose_blender.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// Which other clips play and cross-fade push aside.
enum class PlayMode {
    StopSameLayer,  // the other clips of the clip's layer
    StopAll,        // every other clip
};

class AnimationPlayer {
public:
    AnimationPlayer() = default;
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    // Adds (or replaces) the clip under `name`; its tracks join the path table.
    void addClip(std::string name, std::shared_ptr<const AnimationClip> clip);
    // Whether a clip of that name was added.
    bool hasClip(std::string_view name) const;
    // The state of the named clip, or nullptr.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    // Every clip state, in the order added.
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Plays the clip at full weight at once, stopping the clips `mode` names; false if unknown.
    bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Plays the default clip (the first added unless set); false when there is none.
    bool play();
    // Fades the clip in to weight 1 over `fadeLength` seconds while the clips `mode` names
    // fade out and stop at weight 0; weights change linearly. False if the clip is unknown.
    bool crossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Stops the clip and rewinds it.
    void stop(std::string_view name);
    // Stops and rewinds every clip.
    void stop();
    // Sets the clip's time to 0 without changing whether it plays.
    void rewind(std::string_view name);
    // Sets every clip's time to 0.
    void rewind();
    // Whether the clip is playing.
    bool isPlaying(std::string_view name) const;
    // Whether any clip is playing.
    bool isPlaying() const;

    // Whether the binding should play the default clip when the player starts.
    bool playAutomatically() const { return playAutomatically_; }
    // Sets the play-automatically flag.
    void setPlayAutomatically(bool on) { playAutomatically_ = on; }
    // Names the default clip for play() and automatic start.
    void setDefaultClip(std::string name) { defaultClip_ = std::move(name); }
    // Plays the default clip when play-automatically is set (the binding calls this on start).
    void start();

    // Moves every playing clip and every running fade on by `dt` seconds of game time.
    void advance(float dt);
    // Blends the playing clips and writes the animated channels of each path to `sink`.
    void evaluate(PoseSink& sink);

    // The animated child paths; PoseSink indices refer to this table.
    const std::vector<std::string>& paths() const { return paths_; }
    // Index of a path in the table, or -1.
    int pathIndex(std::string_view path) const;
    // Sets the pose a path returns to where clips cover less than all of it.
    void setRestPose(int path, glm::vec3 position, glm::quat rotation, glm::vec3 scale);

private:
    int addPath(const std::string& path);
    void pushAside(const AnimationState& keep, PlayMode mode, float fadeLength);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<AnimationState*> byLayer_;  // evaluation order, kept sorted by layer
    std::vector<std::string> paths_;
    PoseBlender blender_;
    std::string defaultClip_;
    bool playAutomatically_ = true;
};

} // namespace sf
