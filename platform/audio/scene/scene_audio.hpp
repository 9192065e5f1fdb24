#pragma once
// Binds the mixer to the scene: the core's AudioSource components play through mixer
// sources, the active AudioListener is the mixer's listener, and "sfx/..." assets are
// the sound bank's clips. Headless (or when no device opens) the mix is rendered
// offline in step with the engine's unscaled time; windowed it goes to the SDL device.
// Either way the engine's audio clock is the mixer's clock.
#include <memory>
#include <vector>

#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/scene/audio_clip_cache.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"

namespace sf {

class OfflineAudioBackend;
class SdlAudioDevice;
class SoundBank;

class SceneAudio final : public EngineModule, public AudioBackend {
public:
    // Opens the output (offline when `headless`), provides the AudioBackend service, adds
    // the module and the "sfx/" asset provider. `capture` keeps offline output in memory.
    SceneAudio(Engine& engine, bool headless, bool capture = false);
    // Removes the module and the service and closes the output.
    ~SceneAudio() override;
    SceneAudio(const SceneAudio&) = delete;
    SceneAudio& operator=(const SceneAudio&) = delete;

    // The mixer every source plays through.
    AudioMixer& mixer() { return *mixer_; }
    // The offline renderer, or nullptr while a device plays.
    OfflineAudioBackend* offline() { return offline_.get(); }
    // The synthesised sounds behind the "sfx/" assets.
    const SoundBank& bank() const { return *bank_; }
    // Whether the SDL device is playing (false when rendering offline).
    bool usingDevice() const { return device_ != nullptr; }

    // --- AudioBackend
    // Starts the source's clip at audio-clock time `atTime` (at once when that has passed).
    void play(AudioSource& source, double atTime) override;
    // Stops the source's clip and its one-shots.
    void stop(AudioSource& source) override;
    // Plays `clip` once over whatever the source plays, at `volumeScale` × its volume.
    void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) override;
    // Whether the source's clip is playing or scheduled.
    bool isPlaying(const AudioSource& source) const override;
    // Frees the mixer source of a destroyed AudioSource.
    void sourceGone(AudioSource& source) override;

    // --- EngineModule
    // Pushes source and listener state, then renders this frame's audio when offline.
    void frameEnd(Engine& engine) override;

private:
    struct Binding {
        const AudioSource* source;
        SourceId id;
        bool hidden;
    };
    struct ProviderLink;

    SourceId bound(const AudioSource& source) const;
    SourceId bind(AudioSource& source);
    void pushSettings(const AudioSource& source, SourceId id);
    void pushListener();

    Engine& engine_;
    std::unique_ptr<SdlAudioDevice> device_;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<OfflineAudioBackend> offline_;
    AudioClipCache clips_;
    std::vector<Binding> bindings_;
    std::shared_ptr<ProviderLink> provider_;
    Vec3 listenerPosition_{0, 0, 0};
    Quat listenerRotation_{1, 0, 0, 0};
    bool poolFullReported_ = false;
};

} // namespace sf
