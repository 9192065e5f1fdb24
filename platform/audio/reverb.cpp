/*
 * Feeds a mono sum of the input through damped combs and then all-passes for each output channel,
 * adding the result to what is already in the output. Delay contents, wet level and last peak
 * carry over between calls, so blocks must arrive in order.
 */
#include "platform/audio/reverb.hpp"

#include <algorithm>
#include <cmath>

namespace sf {

namespace {
// Delays in samples at 44.1 kHz, mutually prime so the echoes do not pile up on one beat.
constexpr int combDelays[4] = {1116, 1277, 1422, 1557};
constexpr int passDelays[2] = {556, 341};
constexpr int stereoSpread = 23;
constexpr float inputGain = 0.03f;  // the combs sum to far more than their input
} // namespace

Reverb::Reverb(int sampleRate) {
    // Keeps delay times equal at any rate: 1116 samples become 1214 at 48000 Hz. The minimum of 1
    // avoids an empty buffer.
    const double scale = sampleRate / 44100.0;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 4; ++i)
            combs_[ch][i].buffer.assign(static_cast<size_t>(std::max(1.0, (combDelays[i] + ch * stereoSpread) * scale)), 0.0f);
        for (int i = 0; i < 2; ++i)
            passes_[ch][i].buffer.assign(static_cast<size_t>(std::max(1.0, (passDelays[i] + ch * stereoSpread) * scale)), 0.0f);
    }
}

void Reverb::process(const float* in, float inGain, float* out, int frames) {
    // Skips all work once the reverb is off, faded out and silent.
    if (settings_.wet <= 0 && wet_ <= 1e-5f && !ringing()) {
        wet_ = 0;
        return;
    }
    // Ranges from 0.7 to 0.98; staying below 1 makes the echoes die away.
    const float feedback = 0.7f + 0.28f * std::clamp(settings_.roomSize, 0.0f, 1.0f);
    const float damp = 0.4f * std::clamp(settings_.damping, 0.0f, 1.0f);
    const float wetStep = 1.0f / 512.0f;
    float peak = 0;
    for (int f = 0; f < frames; ++f) {
        wet_ += std::clamp(settings_.wet - wet_, -wetStep, wetStep);
        // With wet at 0 nothing new enters, so the buffers drain.
        const float input = (in[2 * f] + in[2 * f + 1]) * 0.5f * inGain * inputGain * (settings_.wet > 0 ? 1.0f : 0.0f);
        for (int ch = 0; ch < 2; ++ch) {
            float sum = 0;
            for (Comb& c : combs_[ch]) {
                float& cell = c.buffer[c.at];
                const float y = cell;
                // A low-pass inside the loop, so each pass around loses more treble.
                c.store = y * (1.0f - damp) + c.store * damp;
                cell = input + c.store * feedback;
                if (++c.at == c.buffer.size()) c.at = 0;
                sum += y;
            }
            for (AllPass& a : passes_[ch]) {
                float& cell = a.buffer[a.at];
                const float b = cell;
                cell = sum + b * 0.5f;
                sum = b - sum;
                if (++a.at == a.buffer.size()) a.at = 0;
            }
            out[2 * f + ch] += sum * wet_ * 3.0f;
            // Measured before the wet gain, so ringing() reflects the filters and not the fade.
            peak = std::max(peak, std::fabs(sum));
        }
    }
    level_ = peak;
    // Denormals and a tail below hearing: let it go.
    if (peak < 1e-7f)
        for (auto& chan : combs_)
            for (Comb& c : chan) c.store = 0;
}

} // namespace sf
