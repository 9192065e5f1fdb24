#pragma once
// Headless models of sound: clips, sources and the listener. A source knows what it
// plays; the audio module (when present) mixes it. Without one, a source still answers
// isPlaying() from its clip's length on the audio clock.
#include <string>
#include <vector>

#include "platform/core/asset.hpp"
#include "platform/core/audio_bus.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/roster.hpp"

namespace sf {

class AudioSource;

class AudioClip : public Asset {
public:
    std::vector<float> samples; // interleaved PCM, -1..1
    int channels = 1;
    int frequency = 44100;
    double length() const {
        return channels > 0 && frequency > 0 ? static_cast<double>(samples.size()) / channels / frequency : 0.0;
    }
};

// The mixer side, provided by the audio module as an engine service.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the source's clip at an audio-clock time (now when atTime <= the clock).
    virtual void play(AudioSource& source, double atTime) = 0;
    virtual void stop(AudioSource& source) = 0;
    virtual void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
    virtual void sourceGone(AudioSource& source) = 0;
};

// Told of every sound a source starts (the captions listen), when provided as an engine service.
class SoundObserver {
public:
    virtual ~SoundObserver() = default;
    virtual void played(AudioSource& source, const AudioClip& clip) = 0;
};

class AudioSource : public Component {
    SF_COMPONENT(AudioSource)
public:
    AudioClip* clip = nullptr;
    float volume = 1, pitch = 1, panStereo = 0, spatialBlend = 0;
    float minDistance = 1, maxDistance = 500;
    bool loop = false, playOnAwake = false, velocityUpdate = false;
    AudioBus bus = AudioBus::Effects;  // authored as 0 effects, 1 ambience and music, 2 interface

    void play();
    void stop();
    // Plays `clip` once on top of whatever plays; overlapping calls all sound.
    void playOneShot(const AudioClip* clip, float volumeScale = 1);
    // Starts the clip exactly when the audio clock reaches `audioTime`.
    void playScheduled(double audioTime);
    bool isPlaying() const;

    // What was asked of the source, for tests and headless checks.
    int playCount = 0, oneShotCount = 0, stopCount = 0;
    const AudioClip* lastOneShot = nullptr;
    double scheduledTime = -1;

    void awake() override;
    void onDestroy() override;
    static void describe(TypeBuilder<AudioSource>& t);

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

// Marks the object that hears (normally on the player's camera). Listeners join the
// engine's roster when they awake; the first one on an active object hears.
class AudioListener : public Component {
    SF_COMPONENT(AudioListener)
public:
    void awake() override;
    void onDestroy() override;
    static void describe(TypeBuilder<AudioListener>&) {}

private:
    RosterSlot slot_;
};

// The mix of the place being played: the volume of each bus and the reverb the effects go
// through (a wet level of 0 is a dry, open place). The first one on an active object counts;
// without one every bus is at full volume and dry.
class AudioMix : public Component {
    SF_COMPONENT(AudioMix)
public:
    float effectsVolume = 1, ambienceVolume = 1, uiVolume = 1;
    float reverbWet = 0, reverbRoomSize = 0.5f, reverbDamping = 0.5f;

    void awake() override;
    void onDestroy() override;
    static void describe(TypeBuilder<AudioMix>& t);

private:
    RosterSlot slot_;
};

} // namespace sf
