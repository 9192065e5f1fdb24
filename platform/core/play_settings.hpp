#pragma once
// The player's comfort, picture and aim-device settings, kept in the settings file beside
// the look speeds: captions, a colour-blind palette, reduced motion, HUD and text sizes,
// the frame cap, render scale and shadow quality, the gamepad stick's response, gyro aim, aim
// assist, firing on sight and the volume of each sound bus.
// The client provides them as an engine service, so components read what is in force now.
#include <string>
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

enum class ShadowQuality { Off, Low, High };
enum class StickCurve { Linear, Exponent };

struct PlaySettings {
    bool captions = false;        // captions for the sounds that matter, on the HUD
    bool colourBlind = false;     // red/green told apart by shape and contrast as well
    bool reducedMotion = false;   // no camera kick, bob or sway on screen
    float hudScale = 1.0f;        // the level's HUD, from minHudScale to maxHudScale
    float textSize = 1.0f;        // every text, the same range
    int frameCap = 60;            // frames per second: 30, 60, or 0 for no cap
    float renderScale = 1.0f;     // the world drawn at this share of the screen's pixels and scaled up
    ShadowQuality shadows = ShadowQuality::High;
    StickCurve stickCurve = StickCurve::Linear;
    float stickExponent = 2.0f;   // the curve's power when it is an exponent
    float stickDeadZone = 0.18f;  // share of the stick's travel that does nothing
    bool gyroAim = false;         // turn the view with the device's (or pad's) gyroscope
    float gyroSensitivity = 1.0f; // degrees of look per degree the device turns
    bool gyroOnlyWhileAiming = false;
    // Help for touch and gamepad aim (never the mouse): the look slows while the crosshair is
    // on a visible enemy, and with the pull it also drifts gently towards one close by.
    bool aimAssist = false;
    bool aimAssistPull = false;
    // Touch play without a fire button: the weapon fires while the crosshair rests on a
    // visible enemy.
    bool fireOnSight = false;
    // The player's share of each sound bus, on top of the place's own mix.
    float effectsVolume = 1.0f, ambienceVolume = 1.0f, interfaceVolume = 1.0f;

    static constexpr float minHudScale = 0.75f, maxHudScale = 1.5f;
    static constexpr float minRenderScale = 0.5f, maxRenderScale = 1.0f;
    static constexpr float minStickExponent = 1.0f, maxStickExponent = 4.0f;
    static constexpr float maxStickDeadZone = 0.5f;
    static constexpr float minGyroSensitivity = 0.1f, maxGyroSensitivity = 4.0f;

    // Reads the fields found in `j` (a settings file's object); each missing field keeps its
    // value, and each that is damaged (wrong kind, out of range) keeps it too and is named
    // in `damaged` and in a log line.
    void read(const json& j, const std::string& source, std::vector<std::string>& damaged);
    // Writes every field into `j`.
    void write(json& j) const;

    bool operator==(const PlaySettings&) const = default;
};

class Engine;
// Whether the player asked for reduced motion (false where no settings are provided).
bool reducedMotion(Engine& engine);

} // namespace sf
