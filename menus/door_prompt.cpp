/*
 * Decides each frame whether the door hint is up and which controls it names. lateUpdate looks for
 * a usable door, picks the controls and passes both to show, which compares them with the previous
 * call and touches the widgets only on a change; line builds the words. start has to come first,
 * as it finds the widgets and saves the button's own colour for show to put back.
 */
#include "menus/door_prompt.hpp"

#include <cctype>
#include <string_view>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/door.hpp"
#include "platform/window/device_input.hpp"

namespace sf {

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A pad button as the pad's face prints it: SDL names the shoulders and stick clicks in words.
std::string padButtonLabel(const std::string& sdlName) {
    // Names not in this table are just put in capitals, so "leftshoulder" becomes "LB" and "a"
    // becomes "A".
    static constexpr std::pair<std::string_view, std::string_view> labels[] = {
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"leftstick", "LS"}, {"rightstick", "RS"},
        {"back", "Back"}, {"start", "Start"}, {"guide", "Guide"},
    };
    for (const auto& [name, label] : labels)
        if (sdlName == name) return std::string(label);
    return upper(sdlName);
}

} // namespace

void DoorPrompt::start() {
    if (!text) text = gameObject().getComponent<Text>();
    if (!useButton)
        if (GameObject* b = engine().findWithTag("Usebtn")) useButton = b->getComponent<Image>();
    // Saved before show can light the button; a later reading might take litColor for the button's
    // own colour.
    if (useButton) buttonColor_ = useButton->color;
    if (text) text->setEnabled(false);
}

void DoorPrompt::lateUpdate() {
    // The doors worked out in their update whether the player's Use would reach them.
    const bool facingOne = engine().roster<Door>().find([](const Door& d) { return d.usable(); }) != nullptr;
    const DeviceInput* devices = engine().service<DeviceInput>();
    // Keys is the fallback without input devices. Visible touch controls win even if a gamepad was
    // used last.
    Controls controls = Controls::Keys;
    if (devices && devices->touch().visible()) controls = Controls::Touch;
    else if (devices && devices->lastDevice() == DeviceInput::Device::Gamepad) controls = Controls::Pad;
    show(facingOne, controls);
}

// A disabled component gets no further lateUpdate, so without this the hint and the lit button
// would stay as they were.
void DoorPrompt::onDisable() { show(false, Controls::Keys); }

void DoorPrompt::show(bool shown, Controls controls) {
    // The line is written when the hint comes up (or the controls change), so that steady
    // play builds no strings.
    if (text && shown && (!shown_ || controls != controls_)) text->text = line(controls);
    if (text && text->enabled() != shown) text->setEnabled(shown);
    const bool lit = shown && controls == Controls::Touch;
    // The colour is written only when the lit state flips, which leaves the button to other code
    // in between.
    if (useButton && lit != lit_) useButton->color = lit ? litColor : buttonColor_;
    // The three states are stored last because the tests above compare against the previous call's
    // values.
    lit_ = lit;
    shown_ = shown;
    controls_ = controls;
}

std::string DoorPrompt::line(Controls controls) const {
    if (controls == Controls::Touch) return "Tap Use to open";
    const DeviceInput* devices = engine().service<DeviceInput>();
    // A named local gives the reference below something to bind to when there are no devices; with
    // devices it stays unread.
    const InputSettings defaults = devices ? InputSettings{} : InputSettings::defaults();
    const InputSettings& settings = devices ? devices->settings() : defaults;
    const auto& table = controls == Controls::Pad ? settings.padButtons : settings.keys;
    const auto bound = table.find(std::string(inputs::use));
    // A missing or empty binding gets wording without a key; a key stored as "e" gives "Press E to
    // open".
    if (bound == table.end() || bound->second.empty()) return "Use to open";
    return "Press " + (controls == Controls::Pad ? padButtonLabel(bound->second) : upper(bound->second)) + " to open";
}

void DoorPrompt::describe(TypeBuilder<DoorPrompt>& t) {
    t.field("text", &DoorPrompt::text).field("useButton", &DoorPrompt::useButton).field("litColor", &DoorPrompt::litColor);
}

} // namespace sf
