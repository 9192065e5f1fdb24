#pragma once
// The autoplay bot: plays the level scene through the input state alone, as a person at the
// keyboard would. It looks and walks with the axes, fights the enemies it sees (reacts, aims
// down the sights, fires), presses Use at the mission's item, holds it at the bomb site or
// hack point, restarts from the failed screen and presses NEXT on the complete screen. Between frames it
// reads the scene (where things are, what the mission has reached) and never writes to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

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
    // Called after every frame the bot runs (a test watches the scene through it).
    std::function<void(Engine&)> afterFrame;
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

// What a player outside the game steers by, read from the scene each frame: the scene, the
// mission's progress, the player's eye and view, the next corner of the mesh's path to the
// mission's goal, and the enemies in sight. The window's stats lines carry it as JSON fields.
struct PlayState {
    int scene = -1;
    bool level = false;                       // the level scene with its mission manager
    bool collected = false, planted = false, complete = false, failed = false;
    bool player = false;                      // the fields below hold
    Vec3 position{0}, eye{0};
    float yaw = 0, pitch = 0, hp = 0;         // degrees (yaw 0 along +z, 90 along +x; pitch up)
    int chapter = 0, mission = 0;             // the mission set up, 0 while none
    bool goal = false;                        // the item, or the site once it is collected
    Vec3 goalAt{0}, way{0};
    std::vector<Vec3> enemies;                // chests of the living enemies in sight
};

class PlayStateReader {
public:
    explicit PlayStateReader(Engine& engine);
    ~PlayStateReader();
    PlayStateReader(const PlayStateReader&) = delete;
    PlayStateReader& operator=(const PlayStateReader&) = delete;
    const PlayState& read();
    // The last state read as ",\"name\":value" fields.
    void write(std::ostream& out) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    PlayState state_;
};

} // namespace sf
