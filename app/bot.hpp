#pragma once
// The autoplay bot: plays the level scene through the input state alone, as a person at the
// keyboard would. It looks and walks with the axes, fights the enemies it sees (reacts, aims
// down the sights, fires), presses Use at the mission's item, holds it at the bomb site or
// hack point, restarts from the failed screen and presses NEXT on the complete screen. Between frames it
// reads the scene (where things are, what the mission has reached) and never writes to it.
#include <cstdint>
#include <ostream>
#include <string>

namespace sf {

class Engine;
class PreferenceStore;

struct BotSettings {
    int chapter = 0, level = 0;     // 1-based; 0 plays from chapter 1's first mission to the last
    float dt = 1.0f / 60.0f;        // frame time
    float timeLimit = 300.0f;       // game seconds a mission may take
    // A weak player: slow to react, a wide first aim corrected slowly, no cover. The enemies
    // must be able to beat it.
    bool weak = false;
    // Missions in a row from the first one named (0: one when a chapter is named, else all).
    int missions = 0;
    // Between chapters, go by the menu to the store and buy what the coins pay for.
    bool shop = false;
};

struct BotMissionResult {
    int chapter = 0, level = 0;
    bool completed = false;
    float time = 0;                 // game seconds from the spawn to the complete screen
    int shotsFired = 0, shotsHit = 0, deaths = 0, coins = 0;
    float damageTaken = 0;
    std::string weapon;             // the weapon drawn as it sets off
};

// Plays the missions the settings name in `engine` (which has the game's services over
// `prefs`), writing one JSON line per mission to `out`. Returns the number of missions
// that did not complete within the time limit.
int runBot(Engine& engine, PreferenceStore& prefs, const BotSettings& settings, std::ostream& out);

} // namespace sf
