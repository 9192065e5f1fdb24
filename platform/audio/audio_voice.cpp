/*
 * Resamples one clip into the bus buffer by stepping a fractional position and interpolating
 * between neighbouring frames. The position and last gains persist between calls, so consecutive
 * blocks join seamlessly.
 */
#include "platform/audio/audio_voice.hpp"

#include "platform/audio/pcm_clip.hpp"

#include <algorithm>

namespace sf {

bool AudioVoice::mix(float* out, int frames, std::int64_t blockStart, int deviceRate, const SourceSettings& s,
                     StereoGain gain) {
    // A start at 72100 in a block beginning at 71680 gives 420 silent frames first.
    const std::int64_t wait = startSample - blockStart;
    if (wait >= frames) return true;  // scheduled for a later block
    const int first = wait > 0 ? static_cast<int>(wait) : 0;
    const int length = clip->frames();
    if (length == 0) return active = false;
    // A 44100 Hz clip on a 48000 Hz device at pitch 2 advances 1.8375 clip frames per output
    // frame.
    const double step = static_cast<double>(clip->sampleRate()) / deviceRate * std::max(0.0f, s.pitch);
    const bool loop = main && s.loop;
    if (fresh) applied = gain;
    fresh = false;
    const float rampL = (gain.left - applied.left) / static_cast<float>(frames - first);
    const float rampR = (gain.right - applied.right) / static_cast<float>(frames - first);
    float gl = applied.left, gr = applied.right;
    applied = gain;
    const float* data = clip->samples().data();
    const bool stereo = clip->channels() == 2;
    for (int i = first; i < frames; ++i) {
        if (position >= length) {
            if (!loop) return active = false;
            // Keeps the fraction: 250.5 in a 100-frame clip becomes 50.5.
            position -= length * static_cast<int>(position / length);
        }
        const int a = static_cast<int>(position);
        // Past the last frame, a loop blends into frame 0; otherwise the last frame is held.
        const int b = a + 1 < length ? a + 1 : (loop ? 0 : a);
        const float f = static_cast<float>(position - a);
        float l, r;
        if (stereo) {
            l = data[2 * a] + (data[2 * b] - data[2 * a]) * f;
            r = data[2 * a + 1] + (data[2 * b + 1] - data[2 * a + 1]) * f;
        } else {
            l = r = data[a] + (data[b] - data[a]) * f;
        }
        gl += rampL;
        gr += rampR;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        position += step;
    }
    return true;
}

} // namespace sf
