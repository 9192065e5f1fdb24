/*
 * Turns game-side sound calls into queued commands and mixes the resulting voices into limited
 * stereo output. Setters change the game's own copy first and, where the audio side needs it,
 * queue a full snapshot. render() drains the queue into mixSettings_, mixListener_ and voices_,
 * and mixBlock() then sums voices into buses, buses into the output, and adds reverb before
 * limiting. Results come back through atomics: finished_ for ended plays, rendered_ for the clock,
 * dropped_ for voices without a slot. Source ids index the arrays unchecked, so a -1 from
 * createSource() must not be passed on.
 */
#include "platform/audio/audio_mixer.hpp"

#include "platform/audio/pcm_clip.hpp"
#include "platform/audio/spatial_gain.hpp"
#include "platform/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sf {

// The per-source arrays and the voice pool get their full size here and are never resized.
// finished_ starts at zero and the first play is number 1, so a first play counts as unfinished.
AudioMixer::AudioMixer(int sampleRate, int maxSources, int maxVoices)
    : sampleRate_(sampleRate),
      sources_(static_cast<size_t>(maxSources)),
      mixSettings_(static_cast<size_t>(maxSources)),
      voices_(static_cast<size_t>(maxVoices)),
      finished_(std::make_unique<std::atomic<std::uint32_t>[]>(static_cast<size_t>(maxSources))),
      reverb_(sampleRate) {
    for (auto& bus : busMix_) bus.assign(2 * static_cast<size_t>(blockFrames), 0.0f);
}

double AudioMixer::clock() const { return static_cast<double>(samplesRendered()) / sampleRate_; }

void AudioMixer::send(const AudioCommand& c) {
    if (queue_.push(c)) return;
    // Logged once per mixer, or a full ring would log on every call. A lost Settings command is
    // made good by the next one for that source, since each carries the complete settings.
    if (!queueFullReported_) log("Audio: command queue full; sound commands are being dropped");
    queueFullReported_ = true;
}

SourceId AudioMixer::createSource() {
    for (size_t i = 0; i < sources_.size(); ++i) {
        GameSource& s = sources_[i];
        if (s.used) continue;
        s.used = true;
        // playSequence is left alone on reuse: finished_ still holds the slot's last ended number,
        // and new plays must count on from there for isPlaying() to work.
        s.settings = {};
        s.clip = nullptr;
        s.stopped = true;
        // Overwrites the audio side's copy, which would otherwise still hold the settings of the
        // slot's previous user.
        sendSettings(static_cast<SourceId>(i));
        return static_cast<SourceId>(i);
    }
    return -1;
}

void AudioMixer::releaseSource(SourceId id) {
    // The stop is queued before the slot is freed, so the audio side applies it ahead of anything
    // the next user of this id sends.
    stop(id);
    sources_[static_cast<size_t>(id)].used = false;
}

const SourceSettings& AudioMixer::settings(SourceId id) const { return sources_[static_cast<size_t>(id)].settings; }

void AudioMixer::sendSettings(SourceId id) {
    AudioCommand c;
    c.kind = AudioCommand::Kind::Settings;
    c.source = id;
    c.settings = sources_[static_cast<size_t>(id)].settings;
    send(c);
}

void AudioMixer::setSettings(SourceId id, const SourceSettings& s) {
    sources_[static_cast<size_t>(id)].settings = s;
    sendSettings(id);
}

void AudioMixer::setVolume(SourceId id, float v) {
    sources_[static_cast<size_t>(id)].settings.volume = std::clamp(v, 0.0f, 1.0f);
    sendSettings(id);
}
void AudioMixer::setPitch(SourceId id, float p) {
    // Not clamped here; AudioVoice::mix() treats a negative pitch as 0.
    sources_[static_cast<size_t>(id)].settings.pitch = p;
    sendSettings(id);
}
void AudioMixer::setPan(SourceId id, float p) {
    sources_[static_cast<size_t>(id)].settings.pan = std::clamp(p, -1.0f, 1.0f);
    sendSettings(id);
}
void AudioMixer::setSpatialBlend(SourceId id, float b) {
    sources_[static_cast<size_t>(id)].settings.spatialBlend = std::clamp(b, 0.0f, 1.0f);
    sendSettings(id);
}
void AudioMixer::setLoop(SourceId id, bool loop) {
    sources_[static_cast<size_t>(id)].settings.loop = loop;
    sendSettings(id);
}
void AudioMixer::setPosition(SourceId id, glm::vec3 p) {
    sources_[static_cast<size_t>(id)].settings.position = p;
    sendSettings(id);
}
void AudioMixer::setVelocityUpdate(SourceId id, VelocityUpdate m) {
    // Only the binding reads it; no need to tell the audio side.
    sources_[static_cast<size_t>(id)].settings.velocityUpdate = m;
}

void AudioMixer::setClip(SourceId id, const PcmClip* clip) {
    GameSource& s = sources_[static_cast<size_t>(id)];
    // Setting the same clip again must not cut a play in progress.
    if (s.clip == clip) return;
    s.clip = clip;
    if (!s.stopped) {
        s.stopped = true;
        AudioCommand c;
        // StopMain leaves one-shots ringing; they hold their own clip pointer and do not depend on
        // the source's clip.
        c.kind = AudioCommand::Kind::StopMain;
        c.source = id;
        send(c);
    }
}

const PcmClip* AudioMixer::clip(SourceId id) const { return sources_[static_cast<size_t>(id)].clip; }

void AudioMixer::startMain(SourceId id, std::int64_t startSample) {
    GameSource& s = sources_[static_cast<size_t>(id)];
    if (!s.clip) return;
    s.stopped = false;
    AudioCommand c;
    c.kind = AudioCommand::Kind::Play;
    c.source = id;
    // The number rises before the command is applied, so isPlaying() is true as soon as play()
    // returns, even with no block rendered yet.
    c.sequence = ++s.playSequence;
    c.clip = s.clip;
    c.startSample = startSample;
    send(c);
}

// -1 lies before any clock value, so apply() raises it to the current sample.
void AudioMixer::play(SourceId id) { startMain(id, -1); }

void AudioMixer::playScheduled(SourceId id, double time) {
    // At 48000 Hz a time of 1.5 s becomes sample 72000. Negative times become 0, which apply()
    // then moves up to the present.
    startMain(id, std::max<std::int64_t>(0, std::llround(time * sampleRate_)));
}

void AudioMixer::playOneShot(SourceId id, const PcmClip* clip, float volumeScale) {
    if (!clip) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::PlayOneShot;
    c.source = id;
    c.clip = clip;
    c.volumeScale = volumeScale;
    send(c);
}

void AudioMixer::stop(SourceId id) {
    sources_[static_cast<size_t>(id)].stopped = true;
    AudioCommand c;
    c.kind = AudioCommand::Kind::StopAll;
    c.source = id;
    send(c);
}

bool AudioMixer::isPlaying(SourceId id) const {
    const GameSource& s = sources_[static_cast<size_t>(id)];
    // Play 3 counts as playing while finished_ holds 2. Cutting play 2 to start play 3 stores only
    // 2, so a restart never reads as stopped; when voice 3 ends it stores 3 and the test fails.
    return !s.stopped && finished_[static_cast<size_t>(id)].load(std::memory_order_acquire) < s.playSequence;
}

void AudioMixer::setListener(glm::vec3 position, glm::quat rotation) {
    listener_.position = position;
    listener_.rotation = rotation;
    AudioCommand c;
    c.kind = AudioCommand::Kind::Listener;
    // The audio side replaces its whole listener state, so listener_ must stay complete; sending
    // only the changed part would reset the volumes and reverb.
    c.listener = listener_;
    send(c);
}

void AudioMixer::setBusVolume(AudioBus bus, float v) {
    listener_.busVolume[static_cast<int>(bus)] = std::clamp(v, 0.0f, 1.0f);
    AudioCommand c;
    c.kind = AudioCommand::Kind::Listener;
    c.listener = listener_;
    send(c);
}

void AudioMixer::setReverb(const ReverbSettings& r) {
    listener_.reverb = {std::clamp(r.wet, 0.0f, 1.0f), std::clamp(r.roomSize, 0.0f, 1.0f), std::clamp(r.damping, 0.0f, 1.0f)};
    AudioCommand c;
    c.kind = AudioCommand::Kind::Listener;
    c.listener = listener_;
    send(c);
}

void AudioMixer::setMasterVolume(float v) {
    // Only the lower end is bounded; a master volume above 1 is allowed and the limiter holds the
    // result down.
    listener_.volume = std::max(0.0f, v);
    AudioCommand c;
    c.kind = AudioCommand::Kind::Listener;
    c.listener = listener_;
    send(c);
}

// ---- audio side ----

AudioVoice* AudioMixer::freeVoice() {
    for (auto& v : voices_)
        if (!v.active) return &v;
    // No sounding voice is stolen: when the pool is full the new sound is dropped and counted.
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
}

void AudioMixer::endVoice(AudioVoice& v) {
    // One-shots must not touch finished_, which numbers main plays only.
    if (v.main) finished_[static_cast<size_t>(v.source)].store(v.sequence, std::memory_order_release);
    v.active = false;
}

void AudioMixer::apply(const AudioCommand& c) {
    const std::int64_t now = rendered_.load(std::memory_order_relaxed);
    switch (c.kind) {
    case AudioCommand::Kind::Settings:
        mixSettings_[static_cast<size_t>(c.source)] = c.settings;
        break;
    case AudioCommand::Kind::Listener:
        mixListener_ = c.listener;
        break;
    case AudioCommand::Kind::StopMain:
    case AudioCommand::Kind::StopAll:
        for (auto& v : voices_)
            if (v.active && v.source == c.source && (v.main || c.kind == AudioCommand::Kind::StopAll)) endVoice(v);
        break;
    case AudioCommand::Kind::Play:
        // The old main voice ends first, which also frees its slot for the new one, so restarting
        // a source works even with a full pool.
        for (auto& v : voices_)
            if (v.active && v.main && v.source == c.source) endVoice(v);
        [[fallthrough]];
    case AudioCommand::Kind::PlayOneShot: {
        AudioVoice* v = freeVoice();
        if (!v) {
            // With no slot there is no voice to end later, so the play is marked finished now;
            // otherwise isPlaying() would stay true.
            if (c.kind == AudioCommand::Kind::Play)
                finished_[static_cast<size_t>(c.source)].store(c.sequence, std::memory_order_release);
            break;
        }
        v->active = true;
        v->main = c.kind == AudioCommand::Kind::Play;
        v->source = c.source;
        v->sequence = c.sequence;
        v->clip = c.clip;
        v->volumeScale = c.volumeScale;
        v->position = 0;
        // A late start plays from the clip's beginning instead of skipping ahead: scheduled for
        // 72000 but applied at 96000, it starts at 96000.
        v->startSample = std::max(now, c.startSample);
        v->fresh = true;
        break;
    }
    }
}

void AudioMixer::limit(float* out, int frames) {
    // A peak limiter on the sum: the gain drops at once to keep every sample within the
    // ceiling and recovers over about a fifth of a second, so a volley of shots gets quieter
    // instead of clipping, and anything below the ceiling passes untouched.
    const float release = 1.0f - std::exp(-1.0f / (0.2f * static_cast<float>(sampleRate_)));
    for (int i = 0; i < frames; ++i) {
        float* frame = out + 2 * static_cast<size_t>(i);
        // Both channels share one gain, taken from the louder, so limiting does not shift the
        // stereo image.
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        // With gain 1 and peak 2 the product passes the ceiling of 1, so the gain falls to 0.5 on
        // this very frame. A silent frame fails the test, so the division never sees a zero peak.
        const float needed = peak * limiterGain_ > limiterCeiling ? limiterCeiling / peak : 1.0f;
        limiterGain_ = needed < limiterGain_ ? needed : limiterGain_ + (1.0f - limiterGain_) * release;
        // The recovery step can overshoot: gain 0.5 with peak 2 just meets the ceiling, rises
        // slightly, and has to be pulled back to 0.5.
        if (limiterGain_ * peak > limiterCeiling) limiterGain_ = limiterCeiling / peak;
        frame[0] *= limiterGain_;
        frame[1] *= limiterGain_;
    }
}

void AudioMixer::render(float* out, int frames) {
    // Commands are applied once per call, before any mixing, so they take effect at the start of
    // the request and not between its blocks.
    AudioCommand c;
    while (queue_.pop(c)) apply(c);
    reverb_.set(mixListener_.reverb);
    // The bus buffers hold only blockFrames frames; a request for 2500 is mixed as 1024, 1024 and
    // 452.
    for (int done = 0; done < frames; done += blockFrames)
        mixBlock(out + 2 * static_cast<size_t>(done), std::min(blockFrames, frames - done));
}

void AudioMixer::mixBlock(float* out, int frames) {
    const size_t samples = 2 * static_cast<size_t>(frames);
    for (auto& bus : busMix_) std::memset(bus.data(), 0, sizeof(float) * samples);
    const std::int64_t blockStart = rendered_.load(std::memory_order_relaxed);
    for (auto& v : voices_) {
        if (!v.active) continue;
        const SourceSettings& s = mixSettings_[static_cast<size_t>(v.source)];
        StereoGain g = SpatialGain::compute(s, mixListener_);
        const float level = s.volume * v.volumeScale * mixListener_.volume;
        g.left *= level;
        g.right *= level;
        // A voice that ran out has already cleared active; endVoice() is still needed to publish
        // the end of a main play.
        if (!v.mix(busMix_[static_cast<int>(s.bus)].data(), frames, blockStart, sampleRate_, s, g)) endVoice(v);
    }
    // The buses at their volumes, the effects bus again through the reverb, then the limiter.
    const float* fx = busMix_[static_cast<int>(AudioBus::Effects)].data();
    // The bus buffer holds levels from before the bus volume, so the reverb needs that volume
    // separately to keep its input in step with the dry sound.
    const float fxVolume = mixListener_.busVolume[static_cast<int>(AudioBus::Effects)];
    for (size_t i = 0; i < samples; ++i) {
        float sum = 0;
        for (int b = 0; b < audioBusCount; ++b) sum += busMix_[b][i] * mixListener_.busVolume[b];
        out[i] = sum;
    }
    reverb_.process(fx, fxVolume, out, frames);
    // Limiting comes last so that the reverb tail is held under the ceiling too.
    limit(out, frames);
    // Advanced only after the block is complete; until then every voice measures its start against
    // the same blockStart.
    rendered_.store(blockStart + frames, std::memory_order_release);
}

} // namespace sf
