#pragma once
// Input devices mapped onto sf::Input: keyboard (rebindable), mouse with look through a
// captured pointer, SDL game controllers, and the on-screen touch controls, which touch
// and an uncaptured mouse both drive. Buttons from several devices are merged (held
// while any device holds them); axes are written once per frame by endFrame().
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/core/input.hpp"
#include "platform/window/input_settings.hpp"
#include "platform/window/touch_controls.hpp"

namespace sf {

class DeviceInput {
public:
    // Feeds `input`; `settingsPath` is where changed settings are written (empty: never).
    DeviceInput(Input& input, InputSettings settings, std::string settingsPath = {});
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Applies one SDL event (keys, mouse, controllers, touch).
    void handleEvent(const SDL_Event& e);
    // Writes this frame's move and look axes into the input; dt is the frame's real time.
    void endFrame(float dt);
    // Lets go of everything (focus loss, pause).
    void releaseAll();

    // The window's size in screen coordinates (mouse positions) and its drawable size in
    // pixels (touch layout and UI); they differ on high-DPI screens.
    void setScreenSize(glm::vec2 windowSize, glm::vec2 drawableSize);
    void setScreenSize(glm::vec2 size) { setScreenSize(size, size); }
    // With a captured pointer the mouse looks and fires; without, it works the touch controls.
    void setPointerCaptured(bool captured) { captured_ = captured; }
    bool pointerCaptured() const { return captured_; }

    // How far the player is aimed (0 at the hip, 1 fully aimed) and whether through a
    // scope: the look of each input then moves by that input's aimed or scoped share.
    void setAimState(float zoom, bool scoped) {
        aimZoom_ = zoom;
        aimScoped_ = scoped;
    }

    const InputSettings& settings() const { return settings_; }
    // Replaces the settings; writes the settings file when they changed.
    void updateSettings(const InputSettings& s);
    // Binds an action to a key by SDL key name; false for an unknown key name. A key that
    // another action had is swapped: that action takes this one's old key, and `message`
    // (when given) says so ("R was on Reload: Reload is now on E"), else it is cleared.
    bool rebind(const std::string& action, const std::string& keyName, std::string* message = nullptr);
    // The same for a gamepad button by SDL name ("a", "leftshoulder"); false for a button
    // that cannot be rebound (the dpad, the guide button, an unknown name).
    bool rebindPad(const std::string& action, const std::string& buttonName, std::string* message = nullptr);
    // The next key or gamepad button pressed is taken for rebinding instead of acting:
    // takeCaptured() then gives its SDL name once (prefixed "pad:" for a gamepad button).
    // Escape cancels the capture and gives "cancel".
    void captureNextPress() { capture_ = Capture::Waiting; }
    bool capturing() const { return capture_ == Capture::Waiting; }
    void cancelCapture() { capture_ = Capture::Off; }
    std::string takeCaptured();

    // The settings in force, for the engine's PlaySettings service (the address stays).
    PlaySettings* playSettings() { return &settings_.play; }
    // Whether a gyroscope can turn the view: the device's own, or an open gamepad's.
    bool gyroAvailable() const;
    // The display's orientation, for the device's gyroscope (a pad's is always upright).
    void setOrientation(SDL_DisplayOrientation o) { orientation_ = o; }

    // Damaged settings that fell back to their defaults when the file was read, for the
    // player to be told once: the names of the fields, empty once taken.
    void setSettingsNotice(std::vector<std::string> fields) { notice_ = std::move(fields); }
    std::vector<std::string> takeSettingsNotice() { return std::move(notice_); }

    // The kind of device the player last pressed something on (a key or a captured mouse
    // button, a pad button or stick, a touch or a click on the touch controls), for hints
    // that name a control.
    enum class Device : std::uint8_t { KeyboardMouse, Gamepad, Touch };
    Device lastDevice() const { return lastDevice_; }

    TouchControls& touch() { return touch_; }
    const TouchControls& touch() const { return touch_; }

private:
    enum Source : std::uint8_t { Key = 1, Mouse = 2, Pad = 4, Touch = 8 };
    static constexpr std::size_t actionCount = 21;

    void set(std::size_t action, Source source, bool held);
    void syncTouchButtons();
    void rebuildKeyTable();
    void useNonTouchDevice();
    void onPadButton(SDL_GameControllerButton b, bool down);
    void updateGyroSensors();
    bool captured(std::string name);

    Input& input_;
    InputSettings settings_;
    std::string settingsPath_;
    TouchControls touch_;
    std::array<std::uint8_t, actionCount> sources_{};
    std::vector<std::pair<SDL_Keycode, int>> keyTable_;  // key -> action index, or -1..-4 for move keys
    std::array<int, SDL_CONTROLLER_BUTTON_MAX> padTable_{};  // button -> action index, or -1
    std::vector<SDL_GameController*> pads_;
    std::vector<SDL_Sensor*> gyros_;        // the device's own gyroscopes, open while gyro aim is on
    glm::vec3 padGyro_{0.0f}, deviceGyro_{0.0f};  // latest angular speeds, radians per second
    SDL_DisplayOrientation orientation_ = SDL_ORIENTATION_UNKNOWN;
    std::vector<std::string> notice_;
    enum class Capture : std::uint8_t { Off, Waiting, Done } capture_ = Capture::Off;
    std::string capturedName_;
    glm::vec2 screen_{1280.0f, 720.0f};   // drawable pixels
    glm::vec2 mouseScale_{1.0f};          // drawable pixels per window coordinate
    glm::vec2 mouseLook_{0.0f};
    glm::vec2 leftStick_{0.0f}, rightStick_{0.0f};
    bool moveKeys_[4] = {};  // forward, back, left, right
    bool captured_ = false;
    Device lastDevice_ = Device::KeyboardMouse;
    float aimZoom_ = 0.0f;
    bool aimScoped_ = false;
};

} // namespace sf
