/*
 * Maps clips to playable PCM by a linear search on address, data pointer and size.
 */
#include "platform/audio/scene/audio_clip_cache.hpp"

#include "platform/audio/pcm_clip.hpp"
#include "platform/core/audio_models.hpp"

namespace sf {

void AudioClipCache::borrow(const AudioClip& clip, const PcmClip& pcm) {
    // Must precede the first find() for this clip, since the earliest matching entry wins.
    entries_.push_back({&clip, clip.samples.data(), clip.samples.size(), &pcm});
}

const PcmClip* AudioClipCache::find(const AudioClip& clip) {
    for (const Entry& e : entries_)
        if (e.clip == &clip && e.data == clip.samples.data() && e.size == clip.samples.size()) return e.pcm;
    // Failures are not stored, so a clip filled later can still succeed.
    if (clip.samples.empty() || (clip.channels != 1 && clip.channels != 2) || clip.frequency <= 0) return nullptr;
    // Held by pointer so addresses survive growth of owned_.
    owned_.push_back(std::make_unique<PcmClip>(clip.name, clip.frequency, clip.channels, clip.samples));
    entries_.push_back({&clip, clip.samples.data(), clip.samples.size(), owned_.back().get()});
    return owned_.back().get();
}

} // namespace sf
