/*
 * Builds the game's sound recipes from small helpers. noise() and tone() create a layer, and at(),
 * repeated(), shaped() and wobbling() take a layer by value and return it changed, so they can be
 * nested freely. build() lists the recipes; all() runs it on first use and hands out the same
 * vector afterwards, which find() searches. The synthesiser seeds its noise from the recipe name,
 * so renaming a recipe that has noise layers also changes its samples.
 */
#include "platform/audio/sound_recipe_table.hpp"

namespace sf {

namespace {

// A cut-off of 0 leaves that filter out, and a decay of 0 holds full level to the end of the clip,
// as the ambient loops need. Attack keeps its 1 ms default unless shaped() changes it.
SynthLayer noise(float gain, float decay, float lowpass, float highpass = 0) {
    SynthLayer l;
    l.wave = Wave::Noise;
    l.gain = gain;
    l.decay = decay;
    l.lowpass = lowpass;
    l.highpass = highpass;
    return l;
}

// A freqEnd of 0 means a steady pitch, not a glide down to 0 Hz. The glide is a time constant:
// from 950 to 720 Hz with 0.04 s, the pitch is near 805 Hz after 0.04 s and closes in on 720 from
// there.
SynthLayer tone(Wave w, float gain, float freq, float freqEnd, float decay, float glide = 0.04f) {
    SynthLayer l;
    l.wave = w;
    l.gain = gain;
    l.frequency = freq;
    l.frequencyEnd = freqEnd;
    l.glide = glide;
    l.decay = decay;
    return l;
}

// Sets the delay rather than adding to it, so of two nested calls the outer one wins. On a
// repeated layer it shifts all the repeats together.
SynthLayer at(SynthLayer l, float delay) {
    l.delay = delay;
    return l;
}

// The count includes the first sounding: every 0.42 s with a count of 2 plays at 0 and 0.42 s
// after the layer's delay.
SynthLayer repeated(SynthLayer l, float every, int count) {
    l.repeatEvery = every;
    l.repeatCount = count;
    return l;
}

// The decay set by noise() or tone() begins only after attack and hold have both passed.
SynthLayer shaped(SynthLayer l, float attack, float hold) {
    l.attack = attack;
    l.hold = hold;
    return l;
}

// Depth is how much of the level is lost at the lowest point: 0.6 swings between full level and
// 0.4 of it.
SynthLayer wobbling(SynthLayer l, float rate, float depth) {
    l.tremoloRate = rate;
    l.tremoloDepth = depth;
    return l;
}

// A gunshot: a bright crack, a body of filtered noise and a low thump.
SoundRecipe shot(const char* name, float length, float body, float bodyCut, float thumpHz, float drive) {
    // Body length sets the thump's decay too, so both scale together. For the pistol, a body of
    // 0.05 s and a thump of 170 Hz give a glide from 170 to 68 Hz with a decay of 0.045 s.
    return {name, length, false, drive, 0.95f,
            {noise(0.6f, 0.012f, 9000, 1500), noise(1.0f, body, bodyCut),
             tone(Wave::Sine, 0.8f, thumpHz, thumpHz * 0.4f, body * 0.9f, 0.03f)}};
}

// The braces follow the field order of SoundRecipe: name, length, loop, drive, peak, layers. The
// two numbers after the loop flag are therefore drive and peak. The order of the entries is also
// the order of the bank's clips.
std::vector<SoundRecipe> build() {
    std::vector<SoundRecipe> r;
    r.push_back(shot("sfx/shot_pistol", 0.35f, 0.05f, 6000, 170, 1.5f));
    // Length has to leave room for the body to fade: 0.8 s is about five decay constants of 0.16
    // s, which leaves under 1% of the level at the cut.
    r.push_back(shot("sfx/shot_shotgun", 0.8f, 0.16f, 3000, 95, 3.0f));
    r.push_back(shot("sfx/shot_mp5", 0.25f, 0.035f, 7000, 210, 1.5f));
    r.push_back(shot("sfx/shot_ak47", 0.45f, 0.075f, 4500, 125, 2.5f));
    r.push_back(shot("sfx/shot_m4", 0.4f, 0.06f, 5500, 145, 2.0f));
    {
        SoundRecipe s = shot("sfx/shot_sniper", 1.4f, 0.28f, 3500, 80, 3.0f);
        // Starting at 0.12 s with a decay of 0.35 s, this layer needs the long 1.4 s clip; it is
        // down to about 3% when the clip ends.
        s.layers.push_back(at(noise(0.3f, 0.35f, 900), 0.12f));  // the echo off the hills
        r.push_back(s);
    }
    // The slow attack makes a swell instead of a hit: full level at 0.09 s, falling from 0.11 s.
    r.push_back({"sfx/melee_swing", 0.35f, false, 1, 0.7f,
                 {shaped(noise(1.0f, 0.06f, 2200, 400), 0.09f, 0.02f)}});
    r.push_back({"sfx/dry_click", 0.06f, false, 1, 0.6f,
                 {noise(1.0f, 0.003f, 0, 2500), tone(Wave::Square, 0.3f, 2200, 0, 0.002f)}});
    // Both layers repeat at the same interval so that noise and tone strike together, at 0 and
    // 0.42 s; change the two intervals as a pair.
    r.push_back({"sfx/reload", 0.9f, false, 1, 0.8f,
                 {repeated(noise(1.0f, 0.012f, 6000, 900), 0.42f, 2),
                  repeated(tone(Wave::Square, 0.25f, 850, 600, 0.01f), 0.42f, 2)}});
    // Two clicks at 0 and 0.3 s, a slide that starts at 0.6 s and is full at 0.72 s, then a last
    // click at 0.85 s. The remaining 0.15 s is ten of that click's decay constants.
    r.push_back({"sfx/reload_last", 1.0f, false, 1, 0.8f,
                 {repeated(noise(1.0f, 0.012f, 6000, 900), 0.3f, 2),
                  at(shaped(noise(0.6f, 0.05f, 3000, 600), 0.12f, 0.05f), 0.6f),
                  at(noise(1.0f, 0.015f, 5000, 700), 0.85f)}});
    r.push_back({"sfx/ready", 0.35f, false, 1, 0.7f,
                 {repeated(noise(1.0f, 0.01f, 7000, 1200), 0.12f, 2),
                  repeated(tone(Wave::Square, 0.2f, 650, 0, 0.012f), 0.12f, 2)}});
    // Noise and tone share one attack and hold, so they swell as a single sound while the pitch
    // climbs from 110 towards 150 Hz.
    r.push_back({"sfx/pull", 0.55f, false, 1, 0.6f,
                 {shaped(noise(0.7f, 0.1f, 1600, 200), 0.25f, 0.1f),
                  shaped(tone(Wave::Saw, 0.2f, 110, 150, 0.12f, 0.3f), 0.25f, 0.1f)}});
    r.push_back({"sfx/block", 0.4f, false, 1.5f, 0.8f,
                 {tone(Wave::Triangle, 0.8f, 950, 720, 0.09f), tone(Wave::Sine, 0.4f, 2470, 0, 0.07f),
                  noise(0.6f, 0.015f, 0, 3000)}});
    // The strong drive flattens the peaks of the summed layers, which raises the quieter tail
    // against the start.
    r.push_back({"sfx/explosion", 2.6f, false, 4.0f, 0.95f,
                 {noise(1.0f, 0.55f, 900), noise(0.5f, 0.05f, 5000, 500),
                  tone(Wave::Sine, 1.0f, 70, 28, 0.5f, 0.25f)}});
    // The enemies' steps, breaking crates and a mine arming.
    r.push_back({"sfx/footstep", 0.14f, false, 1, 0.5f,
                 {noise(0.8f, 0.03f, 700, 80), tone(Wave::Sine, 0.5f, 95, 60, 0.04f)}});
    r.push_back({"sfx/crate_break", 0.7f, false, 1.5f, 0.8f,
                 {noise(1.0f, 0.12f, 2500, 200), noise(0.6f, 0.3f, 900), at(noise(0.5f, 0.05f, 3000, 400), 0.12f)}});
    r.push_back({"sfx/mine_click", 0.12f, false, 1, 0.6f,
                 {tone(Wave::Square, 0.4f, 2400, 0, 0.02f), noise(0.3f, 0.01f, 6000, 2000)}});
    // A house door: the latch, a creak of the hinge as it swings; on closing a wooden knock.
    r.push_back({"sfx/door_open", 0.8f, false, 1.2f, 0.7f,
                 {tone(Wave::Square, 0.3f, 1900, 0, 0.015f), noise(0.4f, 0.01f, 5000, 1500),
                  at(wobbling(shaped(tone(Wave::Saw, 0.25f, 420, 610, 0.25f, 0.4f), 0.1f, 0.35f), 23, 0.6f), 0.08f)}});
    // The knock comes first and the latch clicks 0.05 s later, the reverse of opening.
    r.push_back({"sfx/door_close", 0.5f, false, 1.6f, 0.8f,
                 {noise(1.0f, 0.06f, 600, 60), tone(Wave::Sine, 0.8f, 120, 80, 0.08f),
                  at(tone(Wave::Square, 0.25f, 1700, 0, 0.012f), 0.05f)}});
    // The second note is 3:2 above the first and enters at 0.08 s, while the first still has a
    // little under half its level.
    r.push_back({"sfx/collect", 0.45f, false, 1, 0.7f,
                 {tone(Wave::Sine, 0.8f, 880, 0, 0.1f), at(tone(Wave::Sine, 0.8f, 1320, 0, 0.14f), 0.08f)}});
    // The square layer lies an octave above the sine and has the same envelope, so it only
    // brightens the beep.
    r.push_back({"sfx/plant_beep", 0.25f, false, 1, 0.6f,
                 {shaped(tone(Wave::Sine, 1.0f, 1800, 0, 0.03f), 0.002f, 0.06f),
                  shaped(tone(Wave::Square, 0.1f, 3600, 0, 0.03f), 0.002f, 0.06f)}});
    // The scrape stays at full level until 0.66 s and then fades; the closing thud follows at 1.0
    // s, which leaves it 0.3 s of the clip.
    r.push_back({"sfx/door", 1.3f, false, 1.5f, 0.7f,
                 {wobbling(shaped(tone(Wave::Saw, 0.5f, 72, 55, 0.2f, 0.5f), 0.06f, 0.6f), 13, 0.5f),
                  shaped(noise(0.5f, 0.2f, 450), 0.06f, 0.6f), at(noise(0.8f, 0.04f, 1200), 1.0f)}});
    r.push_back({"sfx/ui_click", 0.05f, false, 1, 0.6f,
                 {tone(Wave::Square, 0.5f, 1300, 0, 0.008f), noise(0.4f, 0.004f, 0, 3000)}});
    // Three overlapping notes at 0, 0.07 and 0.14 s: the root, the fifth above it and the octave.
    r.push_back({"sfx/buy", 0.5f, false, 1, 0.7f,
                 {tone(Wave::Sine, 0.7f, 660, 0, 0.09f), at(tone(Wave::Sine, 0.7f, 990, 0, 0.09f), 0.07f),
                  at(tone(Wave::Sine, 0.7f, 1320, 0, 0.15f), 0.14f)}});
    // What a hit sounds like on each surface, and the small sounds of spent shells, arrows and grenades.
    r.push_back({"sfx/impact_concrete", 0.3f, false, 1.5f, 0.8f,
                 {noise(1.0f, 0.03f, 5000, 900), noise(0.5f, 0.09f, 1200)}});
    r.push_back({"sfx/impact_metal", 0.45f, false, 1.2f, 0.8f,
                 {noise(0.7f, 0.01f, 0, 3000), tone(Wave::Triangle, 0.6f, 2300, 2100, 0.12f),
                  tone(Wave::Sine, 0.4f, 3650, 0, 0.08f)}});
    r.push_back({"sfx/impact_wood", 0.3f, false, 1.5f, 0.8f,
                 {noise(0.8f, 0.02f, 3000, 400), tone(Wave::Sine, 0.7f, 320, 240, 0.05f)}});
    r.push_back({"sfx/impact_dirt", 0.3f, false, 1, 0.7f, {noise(1.0f, 0.06f, 900), noise(0.3f, 0.02f, 4000, 1500)}});
    r.push_back({"sfx/impact_water", 0.5f, false, 1, 0.7f,
                 {shaped(noise(1.0f, 0.12f, 2500, 300), 0.01f, 0.02f), wobbling(noise(0.4f, 0.2f, 1200, 200), 23, 0.6f)}});
    r.push_back({"sfx/impact_flesh", 0.25f, false, 1.3f, 0.8f,
                 {noise(1.0f, 0.04f, 1100), tone(Wave::Sine, 0.6f, 140, 90, 0.05f)}});
    r.push_back({"sfx/melee_hit", 0.35f, false, 1.5f, 0.85f,
                 {noise(0.6f, 0.02f, 0, 2500), tone(Wave::Triangle, 0.7f, 1500, 1300, 0.1f)}});
    // Two pings, the second higher, at half the gain and 0.07 s later, sound like a small bounce.
    r.push_back({"sfx/shell_clink", 0.35f, false, 1, 0.6f,
                 {tone(Wave::Sine, 0.8f, 4200, 4100, 0.06f), at(tone(Wave::Sine, 0.4f, 5100, 0, 0.04f), 0.07f),
                  noise(0.2f, 0.004f, 0, 5000)}});
    r.push_back({"sfx/shell_thud", 0.25f, false, 1, 0.6f, {noise(0.8f, 0.03f, 1500, 200), tone(Wave::Sine, 0.5f, 380, 300, 0.04f)}});
    // The 30 Hz wobble takes the tone between full and half level, heard as a quiver.
    r.push_back({"sfx/arrow_hit", 0.35f, false, 1.5f, 0.85f,
                 {noise(0.8f, 0.015f, 4000, 600), wobbling(tone(Wave::Triangle, 0.6f, 190, 170, 0.15f), 30, 0.5f)}});
    r.push_back({"sfx/grenade_bounce", 0.25f, false, 1.2f, 0.7f,
                 {tone(Wave::Triangle, 0.7f, 700, 560, 0.04f), noise(0.4f, 0.015f, 3000, 500)}});
    // Footsteps per ground: a soft heel and a surface texture on top.
    r.push_back({"sfx/step_concrete", 0.18f, false, 1.2f, 0.5f,
                 {noise(0.9f, 0.018f, 3500, 300), tone(Wave::Sine, 0.5f, 110, 70, 0.02f)}});
    r.push_back({"sfx/step_sand", 0.3f, false, 1, 0.45f,
                 {shaped(noise(1.0f, 0.06f, 2200, 500), 0.015f, 0.03f), noise(0.4f, 0.02f, 700)}});
    // The repeated layer adds four short crackles at 0, 0.025, 0.05 and 0.075 s over the softer
    // swell.
    r.push_back({"sfx/step_snow", 0.35f, false, 1.3f, 0.45f,
                 {shaped(noise(1.0f, 0.07f, 1500, 250), 0.03f, 0.04f), repeated(noise(0.4f, 0.006f, 5000, 1800), 0.025f, 4)}});
    r.push_back({"sfx/step_grass", 0.3f, false, 1, 0.4f,
                 {shaped(noise(0.8f, 0.05f, 4500, 1200), 0.02f, 0.03f), noise(0.5f, 0.02f, 600)}});
    r.push_back({"sfx/step_wood", 0.22f, false, 1.2f, 0.5f,
                 {noise(0.6f, 0.015f, 2500, 200), tone(Wave::Triangle, 0.7f, 190, 150, 0.04f)}});
    r.push_back({"sfx/step_metal", 0.3f, false, 1.2f, 0.5f,
                 {noise(0.6f, 0.012f, 5000, 800), tone(Wave::Triangle, 0.4f, 620, 600, 0.09f), tone(Wave::Sine, 0.2f, 1480, 0, 0.06f)}});
    r.push_back({"sfx/jump", 0.25f, false, 1, 0.45f, {shaped(noise(0.8f, 0.05f, 1800, 300), 0.02f, 0.02f)}});
    r.push_back({"sfx/land", 0.35f, false, 1.5f, 0.7f,
                 {noise(1.0f, 0.05f, 1400, 80), tone(Wave::Sine, 0.9f, 90, 45, 0.08f)}});
    // Mission stings: a rising major arpeggio for success, a falling minor one for failure.
    r.push_back({"sfx/sting_complete", 1.6f, false, 1.2f, 0.75f,
                 {tone(Wave::Triangle, 0.6f, 523, 0, 0.5f), at(tone(Wave::Triangle, 0.6f, 659, 0, 0.5f), 0.12f),
                  at(tone(Wave::Triangle, 0.6f, 784, 0, 0.6f), 0.24f), at(tone(Wave::Triangle, 0.7f, 1047, 0, 0.9f), 0.36f)}});
    // The last saw note and the low sine start together at 0.4 s and both sink slowly; with a 0.6
    // s time constant the saw has reached about 202 Hz when the clip ends.
    r.push_back({"sfx/sting_failed", 1.8f, false, 1.2f, 0.75f,
                 {tone(Wave::Saw, 0.35f, 392, 0, 0.5f), at(tone(Wave::Saw, 0.35f, 311, 0, 0.5f), 0.2f),
                  at(tone(Wave::Saw, 0.4f, 262, 196, 1.0f, 0.6f), 0.4f), at(tone(Wave::Sine, 0.5f, 65, 40, 1.0f, 0.6f), 0.4f)}});
    // Ambient beds: rain on the harbour, a distant generator at the mountain base.
    r.push_back({"sfx/ambient_rain", 5.0f, true, 1, 0.5f,
                 {noise(0.8f, 0, 7000, 1500), wobbling(noise(0.5f, 0, 2500, 400), 0.4f, 0.4f)}});
    // The 4 s length holds 200 whole cycles of 50 Hz and 400 of 100 Hz, so the tail folded over
    // the start lines up with it. Another length or pitch could make the two partly cancel at the
    // seam.
    r.push_back({"sfx/ambient_generator", 4.0f, true, 1.5f, 0.4f,
                 {wobbling(tone(Wave::Saw, 0.6f, 50, 0, 0), 0.5f, 0.2f), tone(Wave::Sine, 0.5f, 100, 0, 0),
                  wobbling(noise(0.2f, 0, 500, 100), 25.0f, 0.5f)}});
    // The two wobbles take about 3.3 and 5.9 s per cycle, so the gusts of the two layers drift
    // against each other.
    r.push_back({"sfx/ambient_wind", 6.0f, true, 1, 0.5f,
                 {wobbling(noise(1.0f, 0, 450), 0.3f, 0.6f), wobbling(noise(0.4f, 0, 1400, 600), 0.17f, 0.8f)}});
    r.push_back({"sfx/ambient_water", 5.0f, true, 1, 0.5f,
                 {wobbling(noise(1.0f, 0, 1600, 200), 3.1f, 0.3f), wobbling(noise(0.5f, 0, 3200, 900), 7.3f, 0.5f)}});
    return r;
}

} // namespace

// The static is built once, even with several threads calling, and never changes, so references
// and pointers into it stay valid until the program exits.
const std::vector<SoundRecipe>& SoundRecipeTable::all() {
    static const std::vector<SoundRecipe> recipes = build();
    return recipes;
}

// Unlike SoundBank::find(), a missing name is not logged.
const SoundRecipe* SoundRecipeTable::find(std::string_view name) {
    for (const auto& r : all())
        if (r.name == name) return &r;
    return nullptr;
}

} // namespace sf
