#pragma once
// The engine's clocks, read by components through Component::time().
// Game time runs with the global time scale; unscaled time and the audio clock do not.

namespace sf {

struct Time {
    double time = 0;              // game time at the start of this frame (or this physics step)
    float deltaTime = 0;          // game time of this frame; the step length inside physics steps
    float smoothDeltaTime = 0;    // deltaTime smoothed over recent frames
    double unscaledTime = 0;      // real (simulated, when headless) time since start
    float unscaledDeltaTime = 0;
    double levelLoadTime = 0;     // game time at which the current scene became active
    float timeScale = 1;          // global time scale; 0 stops game time and physics
    float fixedDeltaTime = 0.02f; // physics step length
    double fixedTime = 0;         // game time of the latest physics step
    float maximumDeltaTime = 1.0f / 3.0f; // a long frame is cut to this, bounding catch-up
    long long frameCount = 0;
    bool inFixedStep = false;

    double timeSinceLevelLoad() const { return time - levelLoadTime; }
};

} // namespace sf
