#pragma once
// Player input settings: look sensitivities at the hip, aimed and scoped for each kind of
// input, invert, the field of view, and the keyboard bindings of every action, kept as
// JSON in the user's config folder.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/play_settings.hpp"

#include "platform/window/touch_layout.hpp"

namespace sf {

struct InputSettings {
    float mouseSensitivity = 0.15f;   // degrees of look per pixel of mouse motion
    float touchSensitivity = 0.25f;   // degrees of look per pixel of touch drag
    float gamepadLookSpeed = 180.0f;  // degrees per second at full right stick
    // The look while aiming down the sights and through a scope, as a share of the hip
    // look of that input (on top of the weapon's own slow-down while aimed).
    float touchAimScale = 1.0f, touchScopeScale = 1.0f;
    float mouseAimScale = 1.0f, mouseScopeScale = 1.0f;
    float gamepadAimScale = 1.0f, gamepadScopeScale = 1.0f;
    bool invertY = false;
    float fieldOfView = 65.0f;  // degrees of vertical view at the hip
    static constexpr float minFieldOfView = 60.0f, maxFieldOfView = 100.0f;
    std::map<std::string, std::string> keys;  // action name -> SDL key name ("W", "Space")
    PlaySettings play;  // comfort, picture and aim devices
    // action name -> SDL game controller button name ("a", "leftshoulder"); the dpad and
    // the triggers are not rebound.
    std::map<std::string, std::string> padButtons;
    // The player's touch layouts by screen shape ("16:9"); a shape without one has the default.
    std::map<std::string, TouchLayout> touchLayouts;

    // The default settings, with every action bound.
    static InputSettings defaults();
    // $XDG_CONFIG_HOME/sablefront/settings.json, else ~/.config/sablefront/settings.json.
    static std::string defaultPath();
    // Reads the file; a missing or malformed file gives the defaults and one log line,
    // and each field that is missing or of the wrong kind keeps its default alone (one
    // log line naming it). `damaged`, when given, receives the name of each field that
    // fell back ("file" when the whole file did); a missing file is not damage.
    static InputSettings load(const std::string& path, std::vector<std::string>* damaged = nullptr);
    // The same from the file's text; `source` names it in log lines.
    static InputSettings parse(std::string_view text, const std::string& source,
                               std::vector<std::string>* damaged = nullptr);
    // Writes the file (creating its folder); logs and returns false on failure.
    bool save(const std::string& path) const;

    bool operator==(const InputSettings&) const = default;
};

// Keyboard-only actions that feed the move axes.
namespace moveKeys {
inline constexpr const char* forward = "MoveForward";
inline constexpr const char* back = "MoveBack";
inline constexpr const char* left = "MoveLeft";
inline constexpr const char* right = "MoveRight";
} // namespace moveKeys

} // namespace sf
