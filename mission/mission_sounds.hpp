#pragma once
// The mission's cues, from the GameManager's state: the collect chime when the item is
// taken, beeps while the bomb is planted (or the hack point worked) that come faster as the
// hold fills, and a sting when the complete or the failed screen comes up.
#include "platform/core/audio_models.hpp"
#include "platform/core/fields.hpp"

namespace sf {

// Seconds from one planting beep to the next at a fill of 0..1: 0.6 s at the start, 0.1 s
// at the end.
float plantBeepInterval(float fill);

class MissionSounds : public Component {
    SF_COMPONENT(MissionSounds)
public:
    AudioSource* source = nullptr;  // the first on the object when unset
    AudioClip* collectClip = nullptr;
    AudioClip* beepClip = nullptr;
    AudioClip* completeClip = nullptr;
    AudioClip* failedClip = nullptr;
    float beepVolume = 0.5f;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<MissionSounds>& t);

private:
    void play(const AudioClip* clip, float volume);
    bool collected_ = false, complete_ = false, failed_ = false;
    float lastFill_ = 0, sinceBeep_ = 0;
};

} // namespace sf
