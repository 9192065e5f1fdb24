#pragma once
// The loading sequence shared by the menu and the level-end screen: loads a scene
// asynchronously and fills a loading bar, one step per frame.
#include "platform/core/sequence.hpp"

namespace sf {

class Engine;
class GameObject;
class Image;

// Starts loading scene `buildIndex`, shows `loadingScreen`, and until the load is done
// sets the bar to the load's progress over 0.9 (the async load stops at 0.9 before the
// switch, so the bar is full when the loading proper is over). It waits only for frames,
// never for game time, so it runs while the time scale is 0. A load that fails (a faulty
// scene file, or a newer load taking over) ends the sequence; the engine has logged why.
Sequence loadingSequence(Engine& engine, GameObject* loadingScreen, Image* loadingBar, int buildIndex);

} // namespace sf
