#pragma once
// Registers every component type the game's scenes use, and provides the services.
#include <memory>

namespace sf {

class Engine;
class PreferenceStore;

void registerGameComponents();

// Owns the services of one run (ads, application services, minimap, physics, audio)
// and provides them to the engine.
class GameServices {
public:
    GameServices(Engine& engine, PreferenceStore& prefs, bool headless);
    // Unloads the running scene first, so its components let go of the services.
    ~GameServices();

private:
    Engine& engine_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sf
