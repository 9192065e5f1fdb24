/*
 * Renders a recipe to a mono clip: the layers are summed into one buffer, a loop's tail is folded
 * over its start, then come saturation and normalising. One noise generator, seeded from the
 * recipe name, serves the layers in turn, so a recipe gives the same noise on each run, but adding
 * or reordering noise layers changes the noise of those after them.
 */
#include "platform/audio/sound_synth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace sf {

namespace {

constexpr std::uint64_t kSeed = 0x5AB1EF12017ull;

// splitmix64: small, fast and the same on every platform.
struct Noise {
    std::uint64_t state;
    float next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 24 bits give 0 to 2^24 - 1; dividing by 2^23 and subtracting 1 maps them to the
        // range.
        return static_cast<float>(z >> 40) / static_cast<float>(1u << 23) - 1.0f;  // [-1, 1)
    }
};

std::uint64_t nameHash(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The share of the gap to the input closed per sample: 900 Hz at 48000 gives about 0.11.
float onePoleCoefficient(float cutoff, int rate) {
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / static_cast<float>(rate));
}

float envelope(const SynthLayer& l, float t) {
    if (t < 0) return 0;
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.hold || l.decay <= 0) return 1;
    return std::exp(-(t - l.hold) / l.decay);
}

void renderLayer(const SynthLayer& l, int rate, Noise& noise, std::vector<float>& out) {
    const float lp = l.lowpass > 0 ? onePoleCoefficient(l.lowpass, rate) : 1.0f;
    const float hp = l.highpass > 0 ? onePoleCoefficient(l.highpass, rate) : 0.0f;
    const float dt = 1.0f / static_cast<float>(rate);
    for (int r = 0; r < std::max(1, l.repeatCount); ++r) {
        const float start = l.delay + static_cast<float>(r) * l.repeatEvery;
        const auto first = static_cast<size_t>(std::lround(start * static_cast<float>(rate)));
        float phase = 0, low = 0, lowForHigh = 0;
        for (size_t i = first; i < out.size(); ++i) {
            const float t = static_cast<float>(i - first) * dt;
            const float env = envelope(l, t);
            // Stops after about 9.2 decay constants. The time test keeps the silent first sample
            // of the attack from ending the layer.
            if (l.decay > 0 && t > l.attack + l.hold && env < 1e-4f) break;
            float f = l.frequency;
            // A glide of 0 jumps to the end pitch at once (dividing by it would make every sample NaN).
            if (l.frequencyEnd > 0) f = l.glide > 0 ? l.frequencyEnd + (l.frequency - l.frequencyEnd) * std::exp(-t / l.glide) : l.frequencyEnd;
            // Summing phase per sample keeps the wave continuous while the pitch glides.
            phase += f * dt;
            phase -= std::floor(phase);
            float s = 0;
            switch (l.wave) {
            case Wave::Noise: s = noise.next(); break;
            case Wave::Sine: s = std::sin(2 * std::numbers::pi_v<float> * phase); break;
            case Wave::Square: s = phase < 0.5f ? 1.0f : -1.0f; break;
            case Wave::Saw: s = 2 * phase - 1; break;
            case Wave::Triangle: s = 1 - 4 * std::abs(phase - 0.5f); break;
            }
            // With no low-pass, lp is 1 and the sample passes unchanged. The high-pass subtracts a
            // second low-passed copy.
            low += (s - low) * lp;
            s = low;
            if (hp > 0) {
                lowForHigh += (s - lowForHigh) * hp;
                s -= lowForHigh;
            }
            float level = l.gain * env;
            if (l.tremoloRate > 0)
                level *= 1 - l.tremoloDepth * 0.5f *
                                 (1 + std::sin(2 * std::numbers::pi_v<float> * l.tremoloRate * static_cast<float>(i) * dt));
            out[i] += s * level;
        }
    }
}

} // namespace

PcmClip SoundSynth::render(const SoundRecipe& recipe, int sampleRate) {
    const auto frames = static_cast<size_t>(std::lround(recipe.length * static_cast<float>(sampleRate)));
    // A loop renders a little extra and folds it over the start, so the seam is smooth.
    const size_t tail = recipe.loop ? static_cast<size_t>(sampleRate / 4) : 0;
    std::vector<float> s(frames + tail, 0.0f);
    Noise noise{kSeed ^ nameHash(recipe.name)};
    for (const auto& layer : recipe.layers) renderLayer(layer, sampleRate, noise, s);
    if (tail > 0) {
        for (size_t i = 0; i < tail && i < frames; ++i) {
            // Sample 0 comes wholly from the tail, which continues the clip's last sample; the
            // weight then moves to the original start over a quarter second.
            const float w = static_cast<float>(i) / static_cast<float>(tail);
            s[i] = s[i] * w + s[frames + i] * (1 - w);
        }
        s.resize(frames);
    }
    if (recipe.drive != 1) {
        // Dividing by tanh(drive) keeps an input of 1 at 1; with drive 2, 0.5 becomes about 0.79.
        // This alters the peak, so it must precede normalising.
        const float norm = std::tanh(recipe.drive);
        for (float& v : s) v = std::tanh(recipe.drive * v) / norm;
    }
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // A silent clip has no peak to divide by and stays silent.
    if (peak > 0)
        for (float& v : s) v *= recipe.peak / peak;
    return PcmClip(recipe.name, sampleRate, 1, std::move(s));
}

} // namespace sf
