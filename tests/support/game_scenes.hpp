#pragma once
// What a test needs to load the game's own scene files: every component type, and the
// modules whose assets the scenes name (sounds "sfx/...", clips "anim/...", animators
// "animators/..."). Sound renders offline; nothing opens a device.
#include "app/game_modules.hpp"
#include "platform/anim/scene/scene_animation.hpp"
#include "platform/audio/scene/scene_audio.hpp"
#include "platform/core/engine.hpp"

namespace sf::test {

class GameScenes {
public:
    explicit GameScenes(Engine& engine) : engine_(engine), audio_(engine, true), animation_(engine) {
        registerGameComponents();
    }
    // The scene goes before the modules its components use.
    ~GameScenes() { engine_.unloadScene(); }
    GameScenes(const GameScenes&) = delete;
    GameScenes& operator=(const GameScenes&) = delete;

private:
    Engine& engine_;
    SceneAudio audio_;
    SceneAnimation animation_;
};

} // namespace sf::test
