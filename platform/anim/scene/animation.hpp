#pragma once
// The scene's clip player: named clips played, stopped, cross-faded and layered on the
// object and its children. Clips come from clip assets ("anim/door_open"); each is known
// by the name it has in its file ("DoorOpen"). The animation module advances every
// running Animation by game time and writes the blended pose after the frame updates.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_player.hpp"
#include "platform/anim/scene/animation_clip_asset.hpp"
#include "platform/anim/scene/scene_pose_sink.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/roster.hpp"

namespace sf {

class Animation : public Component {
    SF_COMPONENT(Animation)
public:
    std::vector<AnimationClipAsset*> clips;  // clip files whose clips this plays
    bool playAutomatically = true;           // plays `clip` when the component starts
    std::string clip;                        // default clip; empty: the first clip

    // Plays the default clip; false when there is none.
    bool Play();
    // Plays the clip at full weight, stopping the others `mode` names; false if unknown.
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the clip in over `fadeLength` seconds while the clips `mode` names fade out.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Stops and rewinds every clip.
    void Stop();
    // Stops and rewinds one clip.
    void Stop(std::string_view name);
    // Sets the clip's time to 0 without changing whether it plays.
    void Rewind(std::string_view name);
    // Sets every clip's time to 0.
    void Rewind();
    // Whether the clip is playing.
    bool IsPlaying(std::string_view name);
    // Whether any clip is playing.
    bool isPlaying();
    // Whether a clip of that name is loaded.
    bool HasClip(std::string_view name);
    // The clip's state (time, normalized time, speed, layer, weight, enabled, length), or nullptr.
    AnimationState* state(std::string_view name);

    // The player underneath, with its clips loaded.
    AnimationPlayer& player();
    // Resolves the animated paths again (after the object's children changed).
    void rebind();
    // Moves clips and fades on by `dt` seconds (the module calls this every frame).
    void advance(float dt);
    // Writes the blended pose onto the object and its children.
    void evaluate();
    // Stops every clip and puts the animated channels back to their pose at binding.
    void stopAndRestore();

    void awake() override;
    void start() override;
    void onDestroy() override;
    static void describe(TypeBuilder<Animation>& t);

private:
    friend class SceneAnimation;
    void bind();
    RosterSlot moduleSlot_;

    AnimationPlayer player_;
    ScenePoseSink sink_;
    bool bound_ = false;
};

} // namespace sf
