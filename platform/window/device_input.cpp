/*
 * Turns SDL events from keyboard, mouse, touch screen, gamepads and gyroscopes into the buttons
 * and axes of one Input. Buttons go through at once: handleEvent finds the action, mostly in
 * tables built from the settings, and set merges the devices that hold it. Sticks, move keys,
 * mouse travel and turning rates are only stored, and endFrame blends them into the move and look
 * axes, so it belongs after the frame's events. While a capture waits, the next key or rebindable
 * pad button becomes a name instead. Settings change through updateSettings, which keeps the
 * tables in step.
 */
#include "platform/window/device_input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/window/aim_response.hpp"
#include "platform/window/control_settings.hpp"

namespace sf {
namespace {

// Every button the devices can drive; indices are stable within a run.
constexpr std::array<std::string_view, 21> actions = {
    inputs::fire, inputs::aim, inputs::reload, inputs::use, inputs::jump, inputs::crouch,
    inputs::sprint, inputs::melee, inputs::grenade, inputs::nextWeapon, inputs::previousWeapon,
    inputs::fireMode, inputs::flashlight, inputs::holsterWeapon, inputs::dropWeapon, inputs::pause,
    inputs::dpadUp, "DpadDown", "DpadLeft", "DpadRight", "Submit"};

int actionIndex(std::string_view name) {
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == name) return static_cast<int>(i);
    // Lies clear of -1 to -4, which the key table uses for the move keys. Callers that cast the
    // result without a test pass only names from the table above.
    return -100;
}

// With axisValue's scale a raw trigger reading of 16384 gives about 0.500015 and counts as held,
// while 16383 does not.
constexpr float triggerThreshold = 0.5f;

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the low end is
// clamped.
float axisValue(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

} // namespace

DeviceInput::DeviceInput(Input& input, InputSettings settings, std::string settingsPath)
    : input_(input), settings_(std::move(settings)), settingsPath_(std::move(settingsPath)) {
    // Loops run to actionCount while indexing actions, so a table of another size would be read
    // past its end or only in part.
    static_assert(actions.size() == actionCount);
    rebuildKeyTable();
    keyTable_.reserve(64);
    pads_.reserve(4);
    gyros_.reserve(2);
    updateGyroSensors();
}

// The handles are SDL's, so this has to run before SDL itself is shut down.
DeviceInput::~DeviceInput() {
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
    for (SDL_Sensor* g : gyros_) SDL_SensorClose(g);
}

// Looks for a gyroscope without opening or starting one, so it can answer while gyro aim is off.
// Of the gamepads, only those already opened are asked.
bool DeviceInput::gyroAvailable() const {
    if (SDL_WasInit(SDL_INIT_SENSOR) != 0)
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO) return true;
    for (SDL_GameController* p : pads_)
        if (SDL_GameControllerHasSensor(p, SDL_SENSOR_GYRO)) return true;
    return false;
}

void DeviceInput::updateGyroSensors() {
    // Sensors cost battery: they run only while gyro aim is on.
    const bool on = settings_.play.gyroAim;
    // Repeated on each call, so a pad that was just plugged in gets the current setting too.
    for (SDL_GameController* p : pads_)
        if (SDL_GameControllerHasSensor(p, SDL_SENSOR_GYRO))
            SDL_GameControllerSetSensorEnabled(p, SDL_SENSOR_GYRO, on ? SDL_TRUE : SDL_FALSE);
    if (!on) {
        for (SDL_Sensor* g : gyros_) SDL_SensorClose(g);
        gyros_.clear();
        // No more readings will come to replace these, and an old rate would turn the view when
        // gyro aim is switched on again.
        padGyro_ = deviceGyro_ = glm::vec3{0.0f};
        return;
    }
    // The device's own sensors are opened once; a later call, as when a pad is added, must not
    // open them a second time.
    if (!gyros_.empty() || SDL_WasInit(SDL_INIT_SENSOR) == 0) return;
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO)
            if (SDL_Sensor* g = SDL_SensorOpen(i)) gyros_.push_back(g);
}

// Resolves the names in settings_ into SDL codes, so it must run after each change to them. Names
// that SDL or the action table does not know are passed over.
void DeviceInput::rebuildKeyTable() {
    touch_.setLayouts(settings_.touchLayouts);
    touch_.setFireButtonShown(!settings_.play.fireOnSight);
    padTable_.fill(-1);
    for (const auto& [action, buttonName] : settings_.padButtons) {
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(buttonName.c_str());
        if (b != SDL_CONTROLLER_BUTTON_INVALID && rebindablePadButton(buttonName) && actionIndex(action) >= 0)
            padTable_[static_cast<std::size_t>(b)] = actionIndex(action);
    }
    keyTable_.clear();
    for (const auto& [action, keyName] : settings_.keys) {
        const SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
        if (key == SDLK_UNKNOWN) continue;
        int index = actionIndex(action);
        // Move keys are no buttons of Input, so they get negative codes: -1 to -4 stand for slots
        // 0 to 3 of moveKeys_, in the order forward, back, left, right.
        if (action == moveKeys::forward) index = -1;
        if (action == moveKeys::back) index = -2;
        if (action == moveKeys::left) index = -3;
        if (action == moveKeys::right) index = -4;
        if (index != -100) keyTable_.emplace_back(key, index);
    }
}

void DeviceInput::updateSettings(const InputSettings& s) {
    // Equal settings cause no rebuild and no write to disk.
    if (s == settings_) return;
    // Has to be compared before settings_ is overwritten on the next line.
    const bool gyroChanged = s.play.gyroAim != settings_.play.gyroAim;
    settings_ = s;
    rebuildKeyTable();
    if (gyroChanged) updateGyroSensors();
    if (!settingsPath_.empty()) settings_.save(settingsPath_);
}

namespace {

// Puts `action` on `name` in `bindings`; an action that had `name` takes the old binding of
// `action` (a swap), and `message` says so.
void bindSwapping(std::map<std::string, std::string>& bindings, const std::string& action, const std::string& name,
                  const std::string& shown, const std::string& oldShown, std::string* message) {
    // With action A on Space and B on C, putting A on C moves B to Space, and the message reads "C
    // was on B: B is now on Space". If A had no binding, B ends up with an empty name, which means
    // unbound.
    const auto own = bindings.find(action);
    const std::string old = own != bindings.end() ? own->second : std::string();
    if (message != nullptr) message->clear();
    for (auto& [other, bound] : bindings) {
        if (bound != name || other == action) continue;
        bound = old;
        if (message != nullptr)
            *message = shown + " was on " + other + ": " + other + (old.empty() ? " is now unbound" : " is now on " + oldShown);
    }
    bindings[action] = name;
}

} // namespace

bool DeviceInput::rebind(const std::string& action, const std::string& keyName, std::string* message) {
    // An unknown key name changes nothing, and the message is left as it was.
    if (SDL_GetKeyFromName(keyName.c_str()) == SDLK_UNKNOWN) return false;
    // The change is made on a copy, because updateSettings compares with settings_ and would
    // return early if that had been edited in place.
    InputSettings s = settings_;
    const auto own = s.keys.find(action);
    bindSwapping(s.keys, action, keyName, keyName, own != s.keys.end() ? own->second : std::string(), message);
    // Must come before the tables change: a key held now would send its release to the new action
    // and leave the old one pressed.
    releaseAll();
    updateSettings(s);
    return true;
}

bool DeviceInput::rebindPad(const std::string& action, const std::string& buttonName, std::string* message) {
    if (!rebindablePadButton(buttonName)) return false;
    InputSettings s = settings_;
    const auto own = s.padButtons.find(action);
    bindSwapping(s.padButtons, action, buttonName, padButtonLabel(buttonName),
                 own != s.padButtons.end() ? padButtonLabel(own->second) : std::string(), message);
    // Lets go of everything first, for the same reason as in rebind. The message uses the short
    // labels, while the map stores SDL's names.
    releaseAll();
    updateSettings(s);
    return true;
}

// Hands a captured name over once and ends the capture; before a name has arrived it returns an
// empty string and the capture goes on waiting.
std::string DeviceInput::takeCaptured() {
    if (capture_ != Capture::Done) return {};
    capture_ = Capture::Off;
    return std::move(capturedName_);
}

bool DeviceInput::captured(std::string name) {
    // Only the first name counts: from then on the state is Done and later presses act as usual.
    if (capture_ != Capture::Waiting) return false;
    capturedName_ = std::move(name);
    capture_ = Capture::Done;
    return true;
}

void DeviceInput::setScreenSize(glm::vec2 windowSize, glm::vec2 drawableSize) {
    screen_ = drawableSize;
    // Mouse events come in window units but the touch layout is in drawable pixels: a 1280x720
    // window over 2560x1440 pixels gives 2, so (100, 50) becomes (200, 100). A window without area
    // gets 1, which avoids dividing by zero.
    mouseScale_ = windowSize.x > 0.0f && windowSize.y > 0.0f ? drawableSize / windowSize : glm::vec2{1.0f};
    touch_.layout(drawableSize);
}

// Keeps one bit per kind of device for each action and tells Input only when the first bit appears
// or the last one goes. With fire held by both mouse and trigger, letting go of the mouse leaves
// it pressed.
void DeviceInput::set(std::size_t action, Source source, bool held) {
    const std::uint8_t before = sources_[action];
    sources_[action] = held ? (before | source) : (before & ~source);
    if ((before != 0) != (sources_[action] != 0)) input_.setButton(actions[action], sources_[action] != 0);
}

void DeviceInput::syncTouchButtons() {
    const auto& buttons = touch_.buttons();
    // Several touch buttons could share an action; merge them before setting the source.
    std::array<bool, actionCount> held{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const int a = actionIndex(buttons[i].action);
        if (a >= 0 && touch_.held(i)) held[static_cast<std::size_t>(a)] = true;
    }
    // Passes all actions, also those not held, so that one whose touch button was let go loses its
    // Touch bit.
    for (std::size_t a = 0; a < actionCount; ++a) set(a, Touch, held[a]);
}

void DeviceInput::useNonTouchDevice() {
    if (!touch_.visible()) return;
    touch_.setVisible(false);
    // The touches are dropped before the sync, which then reads no button as held and releases
    // what touch was pressing.
    touch_.releaseAll();
    syncTouchButtons();
}

void DeviceInput::onPadButton(SDL_GameControllerButton b, bool down) {
    // Keeps SDL's invalid button, -1, and anything past the last one from indexing padTable_.
    if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX) return;
    // The dpad walks the menus; in play it also works fire mode (down) and weapon
    // switching (left/right). The other buttons are the player's bindings.
    std::string_view action;
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: action = inputs::dpadUp; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: action = "DpadDown"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: action = "DpadLeft"; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: action = "DpadRight"; break;
    default: {
        const int bound = padTable_[static_cast<std::size_t>(b)];
        if (bound >= 0) set(static_cast<std::size_t>(bound), Pad, down);
        return;
    }
    }
    set(static_cast<std::size_t>(actionIndex(action)), Pad, down);
    if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) set(static_cast<std::size_t>(actionIndex(inputs::fireMode)), Pad, down);
    if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) set(static_cast<std::size_t>(actionIndex(inputs::previousWeapon)), Pad, down);
    if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) set(static_cast<std::size_t>(actionIndex(inputs::nextWeapon)), Pad, down);
}

void DeviceInput::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Dropped before the capture test, so a key still held down when waiting starts is not
        // captured through its repeats.
        if (e.key.repeat) return;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && capture_ == Capture::Waiting) {
            // Escape yields the word "cancel" in place of a key name. Returning here keeps the
            // press from also triggering the action the key is bound to now.
            captured(e.key.keysym.sym == SDLK_ESCAPE ? "cancel" : SDL_GetKeyName(e.key.keysym.sym));
            return;
        }
        if (down) {
            useNonTouchDevice();
            lastDevice_ = Device::KeyboardMouse;
        }
        // There is no early exit, because one key may stand in the table for several actions. A
        // negative index is turned back into its slot: -3 gives 2, left.
        for (const auto& [key, index] : keyTable_) {
            if (key != e.key.keysym.sym) continue;
            if (index < 0) moveKeys_[-index - 1] = down;
            else set(static_cast<std::size_t>(index), Key, down);
        }
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
            set(static_cast<std::size_t>(actionIndex("Submit")), Key, down);
        break;
    }
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches; the finger events below already handle
        // those.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        // Travel adds up over the frame's events until endFrame uses it. The flag concerns the
        // mouse, unlike captured(), which takes a name for a binding.
        if (captured_) mouseLook_ += glm::vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
        else if (touch_.visible()) {
            touch_.pointerMove(-1, glm::vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)} * mouseScale_);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (captured_) {
            if (down) lastDevice_ = Device::KeyboardMouse;
            if (e.button.button == SDL_BUTTON_LEFT) set(static_cast<std::size_t>(actionIndex(inputs::fire)), Mouse, down);
            if (e.button.button == SDL_BUTTON_RIGHT) set(static_cast<std::size_t>(actionIndex(inputs::aim)), Mouse, down);
            if (e.button.button == SDL_BUTTON_MIDDLE) set(static_cast<std::size_t>(actionIndex(inputs::melee)), Mouse, down);
        } else if (e.button.button == SDL_BUTTON_LEFT) {
            const glm::vec2 p = glm::vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)} * mouseScale_;
            if (down) {
                // While the mouse is free, its left button plays a finger with the id -1, so the
                // touch controls can be worked by clicking.
                touch_.setVisible(true);
                lastDevice_ = Device::Touch;
                touch_.pointerDown(-1, p);
            } else {
                touch_.pointerUp(-1);
            }
            syncTouchButtons();
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        // Only the sign of y is used: an event that reports several notches still makes one press.
        if (captured_ && e.wheel.y != 0) {
            // A wheel notch is a press and release within one frame; the input latches it.
            const auto a = static_cast<std::size_t>(actionIndex(e.wheel.y > 0 ? inputs::nextWeapon : inputs::previousWeapon));
            set(a, Mouse, true);
            set(a, Mouse, false);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so 0.5 across a 1920-pixel
        // drawable is 960.
        const glm::vec2 p{e.tfinger.x * screen_.x, e.tfinger.y * screen_.y};
        const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            touch_.setVisible(true);
            lastDevice_ = Device::Touch;
            touch_.pointerDown(id, p);
        } else if (e.type == SDL_FINGERMOTION) {
            touch_.pointerMove(id, p);
        } else {
            touch_.pointerUp(id);
        }
        syncTouchButtons();
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_.push_back(pad);
            updateGyroSensors();
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            // On removal SDL sends the joystick's instance id, while the event for an added pad
            // carries a device index; the two cannot be compared.
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                // A removed pad sends no further readings, and its last rate would go on turning
                // the view.
                padGyro_ = glm::vec3{0.0f};
                // The erase made the iterator invalid, so the loop must not go on.
                break;
            }
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            useNonTouchDevice();
            lastDevice_ = Device::Gamepad;
        }
        if (e.type == SDL_CONTROLLERBUTTONDOWN && capture_ == Capture::Waiting) {
            const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            // The dpad, the guide button and buttons without a name are not captured; they fall
            // through and act as usual, so the dpad still works while a capture waits.
            if (const char* name = SDL_GameControllerGetStringForButton(b); name != nullptr && rebindablePadButton(name)) {
                captured(std::string("pad:") + name);
                return;
            }
        }
        onPadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const float v = axisValue(e.caxis.value);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: leftStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: leftStick_.y = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: rightStick_.x = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: rightStick_.y = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: set(static_cast<std::size_t>(actionIndex(inputs::fire)), Pad, v > triggerThreshold); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: set(static_cast<std::size_t>(actionIndex(inputs::aim)), Pad, v > triggerThreshold); break;
        default: break;
        }
        // Half the travel is needed to count as use, so a resting stick that drifts a little does
        // not hide the touch controls.
        if (std::abs(v) > 0.5f) {
            useNonTouchDevice();
            lastDevice_ = Device::Gamepad;
        }
        break;
    }
    case SDL_CONTROLLERSENSORUPDATE:
        // A reading still queued when gyro aim went off would undo the reset to zero. The value is
        // a rate, so the newest reading replaces the last.
        if (e.csensor.sensor == SDL_SENSOR_GYRO && settings_.play.gyroAim)
            padGyro_ = {e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]};
        break;
    case SDL_SENSORUPDATE:
        for (SDL_Sensor* g : gyros_)
            if (SDL_SensorGetInstanceID(g) == e.sensor.which) deviceGyro_ = {e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]};
        break;
    default: break;
    }
}

void DeviceInput::endFrame(float dt) {
    // Opposite keys cancel out: right minus left, and forward minus back.
    glm::vec2 move{static_cast<float>(moveKeys_[3]) - static_cast<float>(moveKeys_[2]),
                   static_cast<float>(moveKeys_[0]) - static_cast<float>(moveKeys_[1])};
    const PlaySettings& p = settings_.play;
    // The move stick keeps a straight response; the curve shapes the look only.
    const glm::vec2 moveStick = stickResponse(leftStick_, StickCurve::Linear, 1.0f, p.stickDeadZone);
    // SDL's stick y grows when pulled down, while forward is positive here, hence the sign.
    move += glm::vec2{moveStick.x, -moveStick.y};
    move += touch_.stick();
    // Keys, stick and touch are summed, so each axis is cut back to 1. The axes are cut
    // separately: forward and right together give (1, 1), not a unit vector.
    move = glm::clamp(move, glm::vec2{-1.0f}, glm::vec2{1.0f});
    input_.setAxis(inputs::moveX, move.x);
    input_.setAxis(inputs::moveY, move.y);

    // Screen y grows downwards; pitch up is positive.
    const float invert = settings_.invertY ? -1.0f : 1.0f;
    const InputSettings& s = settings_;
    const float zoom = std::clamp(aimZoom_, 0.0f, 1.0f);
    // Slides from 1 at no zoom to the full scale at full zoom: a scale of 0.4 at half zoom gives 1
    // + (0.4 - 1) * 0.5 = 0.7.
    const auto aimed = [&](float aim, float scope) { return 1.0f + ((aimScoped_ ? scope : aim) - 1.0f) * zoom; };
    // Touch and the stick may be slowed by aim assist; the mouse and the gyroscope never are.
    glm::vec2 assisted = touch_.takeLookDelta() * s.touchSensitivity * aimed(s.touchAimScale, s.touchScopeScale);
    // The stick gives a speed and so is multiplied by dt; touch and mouse deliver distances
    // already covered, which must not be.
    assisted += stickResponse(rightStick_, p.stickCurve, p.stickExponent, p.stickDeadZone) * s.gamepadLookSpeed * dt *
                aimed(s.gamepadAimScale, s.gamepadScopeScale);
    glm::vec2 look = assisted + mouseLook_ * s.mouseSensitivity * aimed(s.mouseAimScale, s.mouseScopeScale);
    if (p.gyroAim && (!p.gyroOnlyWhileAiming || zoom > 0.0f)) {
        look += gyroLook(padGyro_, dt, p.gyroSensitivity, SDL_ORIENTATION_PORTRAIT);
        look += gyroLook(deviceGyro_, dt, p.gyroSensitivity, orientation_);
    }
    // Mouse travel is spent once used, or it would count again next frame. Sticks and gyroscope
    // rates stay, since they hold until an event changes them.
    mouseLook_ = {0.0f, 0.0f};
    input_.setAxis(inputs::lookX, look.x);
    input_.setAxis(inputs::lookY, -look.y * invert);
    // This share is already contained in the look axes above; adding the two would count it twice.
    input_.setAxis(inputs::assistedLookX, assisted.x);
    input_.setAxis(inputs::assistedLookY, -assisted.y * invert);
}

// Releases what any device holds and forgets all stored motion. A key or stick that is physically
// still held counts again only with its next event. A waiting capture is left alone.
void DeviceInput::releaseAll() {
    for (std::size_t a = 0; a < actionCount; ++a) {
        if (sources_[a] != 0) input_.setButton(actions[a], false);
        sources_[a] = 0;
    }
    touch_.releaseAll();
    for (bool& k : moveKeys_) k = false;
    leftStick_ = rightStick_ = mouseLook_ = {0.0f, 0.0f};
    padGyro_ = deviceGyro_ = glm::vec3{0.0f};
}

} // namespace sf
