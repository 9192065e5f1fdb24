#pragma once
// The mixer plays PcmClips; scenes hold core AudioClips. The cache hands out one
// PcmClip per AudioClip, copied on first use (or borrowed from the sound bank for the
// clips the bank made), and keeps every PcmClip until it dies, since mixer voices
// borrow them.
#include <cstddef>
#include <memory>
#include <vector>

namespace sf {

class AudioClip;
class PcmClip;

class AudioClipCache {
public:
    // Plays `pcm` (owned elsewhere, outliving the cache) for `clip`.
    void borrow(const AudioClip& clip, const PcmClip& pcm);
    // The PcmClip for `clip`, copied from its samples the first time it is asked for.
    const PcmClip* find(const AudioClip& clip);

private:
    struct Entry {
        const AudioClip* clip;
        const float* data;  // with size, tells a clip apart from a later one at the same address
        std::size_t size;
        const PcmClip* pcm;
    };
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<PcmClip>> owned_;
};

} // namespace sf
