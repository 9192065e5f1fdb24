#pragma once
// Input state: named buttons and axes, sampled once per frame before the frame updates.
// Devices (keyboard, mouse, gamepad, touch controls) and scripts feed raw state at any
// time; the frame loop calls sample() once, and game code reads the sampled view,
// which stays the same for the whole frame.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sf {

class Input {
public:
    // Raw feed. A press and release between two samples still shows as one press.
    void setButton(std::string_view name, bool held);
    void setAxis(std::string_view name, float value);
    // Told of every raw button change (value 1 or 0) and axis write, e.g. to record play.
    using Observer = std::function<void(std::string_view name, bool axis, float value)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Frame loop only: turns the raw feed into this frame's view.
    void sample();

    // Sampled view.
    bool held(std::string_view name) const;      // the button is down this frame
    bool pressed(std::string_view name) const;   // it went down since the last frame
    bool released(std::string_view name) const;  // it went up since the last frame
    float axis(std::string_view name) const;     // 0 for an unknown axis

    // Clears every button and axis (scene switch, focus loss).
    void releaseAll();

private:
    struct Button {
        bool raw = false;        // current raw state
        bool downLatched = false; // went down since the last sample
        bool upLatched = false;   // went up since the last sample
        bool held = false, pressed = false, released = false; // sampled
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Button, Hash, std::equal_to<>> buttons_;
    std::unordered_map<std::string, float, Hash, std::equal_to<>> rawAxes_, axes_;
    Observer observer_;
};

// Button and axis names shared by devices, scripts and the kit.
namespace inputs {
inline constexpr std::string_view fire = "Fire";
inline constexpr std::string_view aim = "Aim";
inline constexpr std::string_view reload = "Reload";
inline constexpr std::string_view use = "Use";
inline constexpr std::string_view jump = "Jump";
inline constexpr std::string_view crouch = "Crouch";
inline constexpr std::string_view sprint = "Sprint";
inline constexpr std::string_view melee = "Melee";
inline constexpr std::string_view grenade = "Grenade";
inline constexpr std::string_view nextWeapon = "NextWeapon";
inline constexpr std::string_view previousWeapon = "PreviousWeapon";
inline constexpr std::string_view fireMode = "FireMode";
inline constexpr std::string_view flashlight = "Flashlight";
inline constexpr std::string_view holsterWeapon = "Holster";
inline constexpr std::string_view dropWeapon = "Drop";
inline constexpr std::string_view pause = "Pause";
inline constexpr std::string_view dpadUp = "DpadUp";
inline constexpr std::string_view moveX = "MoveX";   // strafe, -1 left .. 1 right
inline constexpr std::string_view moveY = "MoveY";   // -1 back .. 1 forward
inline constexpr std::string_view lookX = "LookX";   // degrees of yaw this frame
inline constexpr std::string_view lookY = "LookY";   // degrees of pitch this frame, up positive
// The part of LookX and LookY that came from touch and the gamepad stick, which aim assist
// may slow (the mouse's is never assisted).
inline constexpr std::string_view assistedLookX = "AssistedLookX";
inline constexpr std::string_view assistedLookY = "AssistedLookY";
// Held by aim assist while the crosshair rests on a visible enemy and firing on sight is on;
// the player's fire reads it as well as Fire.
inline constexpr std::string_view sightFire = "SightFire";
} // namespace inputs

} // namespace sf
