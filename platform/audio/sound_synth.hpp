#pragma once
// Turns a sound recipe into a clip. Deterministic: the noise comes from a generator
// seeded with a fixed value and the recipe's name, so a recipe always gives the same
// samples.
#include "platform/audio/pcm_clip.hpp"
#include "platform/audio/sound_recipe.hpp"

namespace sf {

class SoundSynth {
public:
    // Renders `recipe` as a mono clip at `sampleRate`, named after the recipe.
    static PcmClip render(const SoundRecipe& recipe, int sampleRate);
};

} // namespace sf
