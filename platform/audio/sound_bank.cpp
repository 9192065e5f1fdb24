/*
 * Renders every recipe once, in the constructor. find() searches by exact name and returns a
 * pointer into clips_, which no method changes later, so the pointer holds while the bank lives.
 */
#include "platform/audio/sound_bank.hpp"

#include "platform/audio/sound_recipe_table.hpp"
#include "platform/audio/sound_synth.hpp"
#include "platform/core/log.hpp"

#include <string>

namespace sf {

SoundBank::SoundBank(int sampleRate) {
    const auto& recipes = SoundRecipeTable::all();
    clips_.reserve(recipes.size());
    for (const auto& r : recipes) clips_.push_back(SoundSynth::render(r, sampleRate));
}

const PcmClip* SoundBank::find(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name() == name) return &c;
    log("Audio: no sound named " + std::string(name));
    return nullptr;
}

} // namespace sf
