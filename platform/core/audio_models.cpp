/*
 * Records what a source is asked to play and passes it on to two optional engine services, a
 * backend that mixes it and an observer that is told of started clips. Both are looked up at each
 * use, so a source works with neither. Listeners and mixes only join and leave the engine's
 * roster.
 */
#include "platform/core/audio_models.hpp"

#include <cmath>

#include "platform/core/engine.hpp"

namespace sf {

namespace {
AudioBackend* backendOf(const Component& c) { return c.engine().service<AudioBackend>(); }
} // namespace

void AudioSource::play() { playScheduled(engine().audioTime()); }

void AudioSource::playScheduled(double audioTime) {
    // The count and times change even without a clip, but then neither service is told.
    ++playCount;
    scheduledTime = audioTime;
    playing_ = clip != nullptr;
    startedAt_ = audioTime;
    if (auto* b = backendOf(*this); b && clip) b->play(*this, audioTime);
    if (auto* o = engine().service<SoundObserver>(); o && clip) o->played(*this, *clip);
}

void AudioSource::stop() {
    ++stopCount;
    playing_ = false;
    if (auto* b = backendOf(*this)) b->stop(*this);
}

void AudioSource::playOneShot(const AudioClip* c, float volumeScale) {
    if (!c) return;
    ++oneShotCount;
    lastOneShot = c;
    if (auto* b = backendOf(*this)) b->playOneShot(*this, *c, volumeScale);
    if (auto* o = engine().service<SoundObserver>()) o->played(*this, *c);
}

bool AudioSource::isPlaying() const {
    if (auto* b = backendOf(*this)) return b->isPlaying(*this);
    // Without a backend the audio clock decides. A start scheduled for later already counts as
    // playing, because only the end is compared.
    if (!playing_ || !clip) return false;
    if (loop) return true;
    double now = engine().audioTime();
    // A 2 s clip at pitch 2 lasts 1 s. The floor avoids dividing by zero: at pitch 0 the same clip
    // lasts 200 s.
    double len = clip->length() / std::max(0.01f, std::abs(pitch));
    return now < startedAt_ + len;
}

void AudioSource::awake() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDestroy() {
    // The source is about to be freed, so the backend must drop any pointer it keeps to it.
    if (auto* b = backendOf(*this)) b->sourceGone(*this);
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("panStereo", &AudioSource::panStereo)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("velocityUpdate", &AudioSource::velocityUpdate)
        .field("bus", &AudioSource::bus);
}

void AudioMix::awake() { engine().roster<AudioMix>().add(*this, slot_); }
void AudioMix::onDestroy() { engine().roster<AudioMix>().remove(slot_); }

void AudioMix::describe(TypeBuilder<AudioMix>& t) {
    t.field("effectsVolume", &AudioMix::effectsVolume)
        .field("ambienceVolume", &AudioMix::ambienceVolume)
        .field("uiVolume", &AudioMix::uiVolume)
        .field("reverbWet", &AudioMix::reverbWet)
        .field("reverbRoomSize", &AudioMix::reverbRoomSize)
        .field("reverbDamping", &AudioMix::reverbDamping);
}

void AudioListener::awake() { engine().roster<AudioListener>().add(*this, slot_); }
void AudioListener::onDestroy() { engine().roster<AudioListener>().remove(slot_); }

} // namespace sf
