#pragma once
// Pausing a level from outside the game: losing the window's focus pauses a level that
// is being played, as phone players expect when a call comes in, and the Pause input
// (Esc, a pad's Start) opens or closes the pause menu. Both go through
// the level's NextLevel PauseMenu operation, by name, as the pause button does.
namespace sf {

class Component;
class Engine;
class GameObject;

class LevelPause {
public:
    // The running level's NextLevel, or null outside a level.
    static Component* nextLevel(Engine& engine);
    // Its pause menu object, or null.
    static GameObject* pauseMenu(Engine& engine, const Component& nextLevel);
    // Focus lost: pauses a level whose pause menu is hidden while its clock runs.
    // Returns whether it called PauseMenu.
    static bool onFocusLost(Engine& engine);
    // Pause input: pauses a running level, or resumes from the pause menu; on a screen
    // that stopped the clock (complete, failed) it does nothing. Returns whether it called.
    static bool onPauseInput(Engine& engine);
};

} // namespace sf
