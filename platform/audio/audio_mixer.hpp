#pragma once
// The mixer. Game-thread calls (sources, listener, play and stop) only record state
// and queue commands; render() runs on the audio side (the device callback or the
// offline backend), applies the commands and mixes every voice. Nothing here
// allocates after construction. Clips are borrowed: they must outlive the mixer
// (the sound bank and content own them).
#include "platform/audio/audio_command_queue.hpp"
#include "platform/audio/audio_types.hpp"
#include "platform/audio/audio_voice.hpp"
#include "platform/audio/reverb.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace sf {

class PcmClip;

using SourceId = int;

class AudioMixer {
public:
    // A mixer at `sampleRate` with room for `maxSources` sources and `maxVoices` voices.
    explicit AudioMixer(int sampleRate, int maxSources = 128, int maxVoices = 64);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Device samples per second.
    int sampleRate() const { return sampleRate_; }
    // The audio clock in seconds: samples rendered divided by the rate.
    double clock() const;
    // Samples rendered so far.
    std::int64_t samplesRendered() const { return rendered_.load(std::memory_order_acquire); }

    // A new source with default settings, or -1 when all are taken.
    SourceId createSource();
    // Stops the source's voices and frees it.
    void releaseSource(SourceId id);
    // The settings last given to the source.
    const SourceSettings& settings(SourceId id) const;
    // Replaces the source's settings; voices already sounding follow them.
    void setSettings(SourceId id, const SourceSettings& s);
    // Sets the source volume (0..1).
    void setVolume(SourceId id, float v);
    // Sets the pitch; pitch 2 plays twice as fast.
    void setPitch(SourceId id, float p);
    // Sets the 2D stereo pan (-1..1).
    void setPan(SourceId id, float p);
    // Sets how positioned the source is (0 = 2D, 1 = 3D).
    void setSpatialBlend(SourceId id, float b);
    // Sets whether the main voice loops.
    void setLoop(SourceId id, bool loop);
    // Sets the source's world position.
    void setPosition(SourceId id, glm::vec3 p);
    // Keeps the velocity update mode for the binding.
    void setVelocityUpdate(SourceId id, VelocityUpdate m);

    // Sets the clip play() uses; changing or clearing it stops the main voice.
    void setClip(SourceId id, const PcmClip* clip);
    // The source's clip.
    const PcmClip* clip(SourceId id) const;
    // Starts the clip from its beginning at the next rendered block, cutting the previous play.
    void play(SourceId id);
    // Starts the clip on the exact sample of audio-clock time `time` (at once if already past).
    void playScheduled(SourceId id, double time);
    // Plays `clip` once at `volumeScale` × the source volume; overlaps, and later plays do not cut it.
    void playOneShot(SourceId id, const PcmClip* clip, float volumeScale = 1);
    // Stops the main voice and every one-shot of the source.
    void stop(SourceId id);
    // Whether the main voice is playing (or scheduled); one-shots do not count.
    bool isPlaying(SourceId id) const;

    // Moves and turns the listener.
    void setListener(glm::vec3 position, glm::quat rotation);
    // Sets the master volume; 0 silences everything.
    void setMasterVolume(float v);
    // The master volume.
    float masterVolume() const { return listener_.volume; }
    // Sets a bus's volume (0..1); every source on it follows, under the master volume.
    void setBusVolume(AudioBus bus, float v);
    float busVolume(AudioBus bus) const { return listener_.busVolume[static_cast<int>(bus)]; }
    // Sets the reverb the effects bus goes through.
    void setReverb(const ReverbSettings& r);
    const ReverbSettings& reverb() const { return listener_.reverb; }

    // Audio side: applies queued commands and writes `frames` interleaved stereo frames.
    void render(float* out, int frames);
    // Frames render() mixes at a time; longer requests are mixed in blocks of this size.
    static constexpr int blockFrames = 1024;
    // No rendered sample goes beyond this, however many voices add up (the limiter).
    static constexpr float limiterCeiling = 1.0f;
    // Voices that found no free slot since construction.
    std::uint32_t droppedVoices() const { return dropped_.load(std::memory_order_relaxed); }

private:
    struct GameSource {
        bool used = false;
        SourceSettings settings;
        const PcmClip* clip = nullptr;
        std::uint32_t playSequence = 0;
        bool stopped = true;
    };

    void send(const AudioCommand& c);
    void sendSettings(SourceId id);
    void startMain(SourceId id, std::int64_t startSample);
    void apply(const AudioCommand& c);
    void endVoice(AudioVoice& v);
    AudioVoice* freeVoice();

    int sampleRate_;
    AudioCommandQueue queue_;
    bool queueFullReported_ = false;
    // Game side.
    std::vector<GameSource> sources_;
    ListenerState listener_;
    // Audio side.
    std::vector<SourceSettings> mixSettings_;
    std::vector<AudioVoice> voices_;
    ListenerState mixListener_;
    std::unique_ptr<std::atomic<std::uint32_t>[]> finished_;  // last main play that ended, per source
    std::atomic<std::int64_t> rendered_{0};
    void mixBlock(float* out, int frames);
    void limit(float* out, int frames);
    std::vector<float> busMix_[audioBusCount];  // audio side: one block per bus
    Reverb reverb_;
    float limiterGain_ = 1;  // audio side only
    std::atomic<std::uint32_t> dropped_{0};
};

} // namespace sf
