/*
 * Joins the scene's audio sources to a mixer and sends its mix to an SDL device or, without one,
 * to an offline renderer. A source gets its mixer source on its first play or one-shot and keeps
 * it until sourceGone(). The engine loads "sfx/" clips from the bank through a provider, and
 * clips_ later leads from such an asset back to the bank's clip. Once a frame frameEnd() pushes
 * changed settings, the listener and the mix, and only then renders offline audio.
 */
#include "platform/audio/scene/scene_audio.hpp"

#include <algorithm>
#include <string>

#include "platform/audio/offline_audio_backend.hpp"
#include "platform/audio/sdl_audio_device.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/log.hpp"
#include "platform/core/play_settings.hpp"

namespace sf {

namespace {
constexpr int kRate = 48000;
// Asked of the device, which may grant another size; 512 frames at 48000 Hz is about 10.7 ms per
// callback.
constexpr int kDeviceFrames = 512;
constexpr int kMaxSources = 128;

// Compares each field pushSettings() fills in. A new setting has to be added in both places, or a
// change to it alone will not reach the mixer.
bool sameSettings(const SourceSettings& a, const SourceSettings& b) {
    return a.volume == b.volume && a.pitch == b.pitch && a.pan == b.pan && a.spatialBlend == b.spatialBlend &&
           a.loop == b.loop && a.velocityUpdate == b.velocityUpdate && a.position == b.position &&
           a.minDistance == b.minDistance && a.maxDistance == b.maxDistance && a.bus == b.bus;
}
} // namespace

// The asset database has no way to drop a provider, so the provider reaches the module
// through this link, which the module cuts when it goes.
struct SceneAudio::ProviderLink {
    SceneAudio* owner = nullptr;
};

// The order matters: the device opens first because its rate decides that of the mixer and the
// bank, and it starts only once there is a mixer to render.
SceneAudio::SceneAudio(Engine& engine, bool headless, bool capture) : engine_(engine) {
    int rate = kRate;
    if (!headless) {
        auto device = std::make_unique<SdlAudioDevice>();
        std::string error;
        bool opened = false;
        {
            // The device logs its own fault; it goes into the one line said below instead.
            ScopedLogCapture quiet;
            opened = device->open(kRate, kDeviceFrames, &error);
        }
        if (opened) {
            // SDL may grant a rate other than kRate, so the one it really runs at is used from
            // here on.
            rate = device->sampleRate();
            device_ = std::move(device);
        } else {
            log(error + "; rendering offline");
        }
    }
    mixer_ = std::make_unique<AudioMixer>(rate, kMaxSources);
    bank_ = std::make_unique<SoundBank>(rate);
    bindings_.reserve(kMaxSources);
    if (device_) device_->start(*mixer_);
    else offline_ = std::make_unique<OfflineAudioBackend>(*mixer_, capture);

    provider_ = std::make_shared<ProviderLink>();
    provider_->owner = this;
    // The lambda shares ownership of the link, so the link stays valid for as long as the engine
    // keeps the provider, even after this object is gone.
    engine_.assets().addProvider([link = provider_](std::string_view name) -> std::unique_ptr<Asset> {
        // The prefix test comes before the bank lookup because find() logs each name it does not
        // know, and other assets' names would fill the log.
        if (!link->owner || name.substr(0, 4) != "sfx/") return nullptr;
        const PcmClip* pcm = link->owner->bank_->find(name);
        if (!pcm) return nullptr;
        auto clip = std::make_unique<AudioClip>();
        clip->samples = pcm->samples();
        clip->channels = pcm->channels();
        clip->frequency = pcm->sampleRate();
        // Ties the asset to its bank clip; play() and playOneShot() do nothing for a clip that
        // clips_ cannot find.
        link->owner->clips_.borrow(*clip, *pcm);
        return clip;
    });
    engine_.provide<AudioBackend>(this);
    engine_.addModule(this);
    // Holds a bare mixer pointer, so the destructor must replace this clock before the mixer is
    // destroyed.
    engine_.setAudioClock([mixer = mixer_.get()] { return mixer->clock(); });
}

SceneAudio::~SceneAudio() {
    provider_->owner = nullptr;
    engine_.setAudioClock({});
    engine_.removeModule(this);
    // Withdraws the service only while it is still this object, leaving a backend provided later
    // in place.
    if (engine_.service<AudioBackend>() == this) engine_.provide<AudioBackend>(nullptr);
    // The callback renders the mixer: stop it before the mixer goes.
    if (device_) device_->close();
}

// Returns -1 for a source without a mixer source; 0 is a valid id, so callers test for id >= 0.
SourceId SceneAudio::bound(const AudioSource& source) const {
    for (const Binding& b : bindings_)
        if (b.source == &source) return b.id;
    return -1;
}

SourceId SceneAudio::bind(AudioSource& source) {
    if (SourceId id = bound(source); id >= 0) return id;
    SourceId id = mixer_->createSource();
    if (id < 0) {
        // Reported once in this object's lifetime, since a full pool could otherwise log on every
        // play.
        if (!poolFullReported_) log("audio: all " + std::to_string(kMaxSources) + " mixer sources are in use");
        poolFullReported_ = true;
        return -1;
    }
    // Starts as not hidden because both callers have already checked that the object is active. If
    // it is hidden later in the frame, frameEnd() sees the change and stops it.
    bindings_.push_back({&source, id, false});
    return id;
}

// Sources on hidden objects do not sound. That also means every bound source has
// awoken, so its destruction reaches sourceGone(). Settings go out before the play so
// a device callback in between cannot start the voice with old ones.
void SceneAudio::play(AudioSource& source, double atTime) {
    if (!source.clip || !source.gameObject().activeInHierarchy()) return;
    const PcmClip* pcm = clips_.find(*source.clip);
    if (!pcm) return;
    SourceId id = bind(source);
    if (id < 0) return;
    pushSettings(source, id);
    if (mixer_->clip(id) != pcm) mixer_->setClip(id, pcm);
    // With the clock at 2.0, a time of 2.5 is scheduled, while 2.0 or anything earlier starts at
    // once.
    if (atTime > mixer_->clock()) mixer_->playScheduled(id, atTime);
    else mixer_->play(id);
}

void SceneAudio::stop(AudioSource& source) {
    // A source without a binding has nothing to stop, so none is created for it.
    if (SourceId id = bound(source); id >= 0) mixer_->stop(id);
}

void SceneAudio::playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    if (!source.gameObject().activeInHierarchy()) return;
    const PcmClip* pcm = clips_.find(clip);
    if (!pcm) return;
    SourceId id = bind(source);
    if (id < 0) return;
    pushSettings(source, id);
    mixer_->playOneShot(id, pcm, volumeScale);
}

bool SceneAudio::isPlaying(const AudioSource& source) const {
    SourceId id = bound(source);
    return id >= 0 && mixer_->isPlaying(id);
}

void SceneAudio::sourceGone(AudioSource& source) {
    auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.source == &source; });
    if (it == bindings_.end()) return;
    mixer_->releaseSource(it->id);
    bindings_.erase(it);
}

// Volume, pan and blend are clamped before the comparison: a volume of 1.5 goes out as 1 and then
// counts as unchanged. Pitch and distances pass as they are.
void SceneAudio::pushSettings(const AudioSource& source, SourceId id) {
    SourceSettings s;
    s.volume = std::clamp(source.volume, 0.0f, 1.0f);
    s.pitch = source.pitch;
    s.pan = std::clamp(source.panStereo, -1.0f, 1.0f);
    s.spatialBlend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    s.loop = source.loop;
    s.velocityUpdate = source.velocityUpdate ? VelocityUpdate::Dynamic : VelocityUpdate::Auto;
    s.position = source.gameObject().position();
    s.minDistance = source.minDistance;
    s.maxDistance = source.maxDistance;
    s.bus = source.bus;
    if (!sameSettings(s, mixer_->settings(id))) mixer_->setSettings(id, s);
}

void SceneAudio::pushListener() {
    const auto hears = [](const AudioListener& l) {
        return l.gameObject().activeInHierarchy() && !l.destroyPending();
    };
    // When no listener qualifies, the mixer keeps the last position and rotation it was given.
    if (auto* listener = engine_.roster<AudioListener>().find(hears)) {
        const GameObject& o = listener->gameObject();
        const Vec3 position = o.position();
        const Quat rotation = o.rotation();
        if (position != listenerPosition_ || rotation != listenerRotation_) {
            listenerPosition_ = position;
            listenerRotation_ = rotation;
            mixer_->setListener(position, rotation);
        }
    }
    // The place's mix; none (or none shown) is full volume and dry.
    const auto shown = [](const AudioMix& m) { return m.gameObject().activeInHierarchy() && !m.destroyPending(); };
    const AudioMix* mix = engine_.roster<AudioMix>().find(shown);
    // The player's own bus volumes scale the place's.
    const PlaySettings* player = engine_.service<PlaySettings>();
    // The index is cast to AudioBus below, so the order here must follow that enum. A place volume
    // of 0.8 with a player volume of 0.5 gives 0.4.
    const float volumes[audioBusCount] = {
        (mix ? mix->effectsVolume : 1.0f) * (player ? std::clamp(player->effectsVolume, 0.0f, 1.0f) : 1.0f),
        (mix ? mix->ambienceVolume : 1.0f) * (player ? std::clamp(player->ambienceVolume, 0.0f, 1.0f) : 1.0f),
        (mix ? mix->uiVolume : 1.0f) * (player ? std::clamp(player->interfaceVolume, 0.0f, 1.0f) : 1.0f)};
    for (int b = 0; b < audioBusCount; ++b)
        if (std::clamp(volumes[b], 0.0f, 1.0f) != mixer_->busVolume(static_cast<AudioBus>(b)))
            mixer_->setBusVolume(static_cast<AudioBus>(b), volumes[b]);
    const ReverbSettings reverb = mix ? ReverbSettings{std::clamp(mix->reverbWet, 0.0f, 1.0f), std::clamp(mix->reverbRoomSize, 0.0f, 1.0f),
                                                        std::clamp(mix->reverbDamping, 0.0f, 1.0f)}
                                      : ReverbSettings{};
    if (!(reverb == mixer_->reverb())) mixer_->setReverb(reverb);
    const float master = std::clamp(engine_.listenerVolume, 0.0f, 1.0f);
    if (master != mixer_->masterVolume()) mixer_->setMasterVolume(master);
}

void SceneAudio::frameEnd(Engine& engine) {
    for (Binding& b : bindings_) {
        // Hiding an object silences its source, one-shots included.
        const bool hidden = !b.source->gameObject().activeInHierarchy();
        // Acts only on the change from shown to hidden. The binding stays, and showing the object
        // again updates its settings but does not restart the sound.
        if (hidden && !b.hidden) mixer_->stop(b.id);
        b.hidden = hidden;
        if (!hidden) pushSettings(*b.source, b.id);
    }
    pushListener();
    // Comes last so the rendered audio already uses this frame's settings and listener.
    if (offline_) offline_->advance(engine.time().unscaledDeltaTime);
}

} // namespace sf
