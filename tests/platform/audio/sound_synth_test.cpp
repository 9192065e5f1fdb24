/*
 * Checks the synthesised sounds as sample data, without a mixer. A SoundBank renders its recipes
 * at the rate it is given, and the tests compare its clips with the entries in SoundRecipeTable,
 * with a second bank, or with limits on the samples. Two tests also call SoundSynth::render
 * directly, one on a recipe of its own and one on the ambient loops.
 */
#include "platform/audio/sound_bank.hpp"
#include "platform/audio/sound_recipe_table.hpp"
#include "platform/audio/sound_synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sf {
namespace {

TEST(SoundBank, HoldsEverySoundTheGameAsksFor) {
    const char* needed[] = {
        "sfx/shot_pistol", "sfx/shot_shotgun", "sfx/shot_mp5", "sfx/shot_ak47", "sfx/shot_m4",
        "sfx/shot_sniper", "sfx/melee_swing", "sfx/dry_click", "sfx/reload", "sfx/reload_last",
        "sfx/ready", "sfx/pull", "sfx/block", "sfx/explosion", "sfx/collect", "sfx/plant_beep",
        "sfx/door", "sfx/ui_click", "sfx/buy", "sfx/ambient_wind", "sfx/ambient_water",
        "sfx/step_concrete", "sfx/step_sand", "sfx/step_snow", "sfx/step_grass", "sfx/step_wood", "sfx/step_metal",
        "sfx/jump", "sfx/land", "sfx/sting_complete", "sfx/sting_failed", "sfx/ambient_rain", "sfx/ambient_generator"};
    SoundBank bank(48000);
    for (const char* name : needed) {
        const PcmClip* c = bank.find(name);
        ASSERT_NE(c, nullptr) << name;
        const SoundRecipe* r = SoundRecipeTable::find(name);
        ASSERT_NE(r, nullptr) << name;
        // The clip's frame count is the recipe's length in seconds times the bank's rate, rounded
        // to the nearest frame.
        EXPECT_EQ(c->frames(), std::lround(r->length * 48000)) << name;
        float peak = 0;
        for (float v : c->samples()) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, r->peak, 1e-4) << name << " is normalised to its peak";
    }
    EXPECT_EQ(bank.find("sfx/none"), nullptr);
}

TEST(SoundSynth, IsDeterministicAndEachRecipeSoundsItsOwn) {
    const SoundBank a(44100), b(44100);
    // Has to hold before the loop, which uses one index for both banks.
    ASSERT_EQ(a.clips().size(), b.clips().size());
    for (size_t i = 0; i < a.clips().size(); ++i)
        EXPECT_EQ(a.clips()[i].samples(), b.clips()[i].samples()) << a.clips()[i].name();
    // Two gunshots built from the same shape still differ (own noise, own tuning).
    EXPECT_NE(a.find("sfx/shot_ak47")->samples(), a.find("sfx/shot_m4")->samples());
}

TEST(SoundSynth, EveryRecipeRendersFiniteSamples) {
    const SoundBank bank(48000);
    for (const PcmClip& c : bank.clips())
        EXPECT_TRUE(std::all_of(c.samples().begin(), c.samples().end(), [](float v) { return std::isfinite(v); })) << c.name();
    // A pitch glide of zero time jumps at once instead of dividing by zero.
    SoundRecipe jump{"test/jump", 0.1f, false, 1, 0.5f, {}};
    SynthLayer l;
    l.wave = Wave::Sine;
    l.frequency = 440;
    l.frequencyEnd = 440;
    // With no glide time, dividing by it would put NaN or infinity into the samples.
    l.glide = 0;
    jump.layers.push_back(l);
    const PcmClip c = SoundSynth::render(jump, 48000);
    EXPECT_TRUE(std::all_of(c.samples().begin(), c.samples().end(), [](float v) { return std::isfinite(v); }));
    // A silent clip would also be finite, so this makes sure that the tone is really there.
    EXPECT_GT(*std::max_element(c.samples().begin(), c.samples().end()), 0.4f);
}

TEST(SoundSynth, AmbientLoopsHaveNoSeam) {
    for (const char* name : {"sfx/ambient_wind", "sfx/ambient_water", "sfx/ambient_rain", "sfx/ambient_generator"}) {
        const PcmClip c = SoundSynth::render(*SoundRecipeTable::find(name), 48000);
        const auto& s = c.samples();
        // The jump across the loop point is no larger than the clip's ordinary steps.
        float largestStep = 0;
        // Starts at 1 because each step needs the sample before it. The wrap from last to first is
        // left out here, since it is what the next check measures against the largest step.
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << name;
    }
}

} // namespace
} // namespace sf
