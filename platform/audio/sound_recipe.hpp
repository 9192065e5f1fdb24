#pragma once
// How a sound is made: layers of noise or oscillator, each with a pitch glide, an
// envelope, optional filtering, tremolo and repeats, summed, shaped and normalised.
#include <string>
#include <vector>

namespace sf {

enum class Wave { Noise, Sine, Square, Saw, Triangle };

struct SynthLayer {
    Wave wave = Wave::Noise;
    float frequency = 440;     // Hz at the start (oscillators)
    float frequencyEnd = 0;    // Hz the pitch glides to; 0 keeps it steady
    float glide = 0.05f;       // glide time constant, seconds
    float gain = 1;
    float delay = 0;           // seconds before the layer starts
    float attack = 0.001f;     // linear rise, seconds
    float hold = 0;            // full level, seconds
    float decay = 0.1f;        // exponential fall time constant; 0 holds to the end
    float lowpass = 0;         // one-pole cut-off in Hz; 0 = none
    float highpass = 0;        // one-pole cut-off in Hz; 0 = none
    float tremoloRate = 0;     // Hz of a slow level wobble
    float tremoloDepth = 0;    // 0..1
    float repeatEvery = 0;     // seconds between repeats of the whole layer
    int repeatCount = 1;
};

struct SoundRecipe {
    std::string name;          // e.g. "sfx/shot_ak47"
    float length = 0.5f;       // seconds
    bool loop = false;         // the end is blended into the start so it loops seamlessly
    float drive = 1;           // soft saturation; 1 is clean
    float peak = 0.9f;         // the loudest sample after normalising
    std::vector<SynthLayer> layers;
};

} // namespace sf
