/*
 * Draws a table of actions with their bindings and runs the wait for a new one. A Rebind call
 * marks a row as waiting and asks DeviceInput to capture a press; update then polls for that press
 * and binds it, gives up, or asks again. A waitingRow_ of -1 means that nothing is waiting. The
 * labels are redrawn from the current settings rather than edited one at a time, so a swap that
 * changes two rows shows in both.
 */
#include "menus/controls_panel.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/ui.hpp"
#include "platform/window/control_settings.hpp"
#include "platform/window/device_input.hpp"

namespace sf {
namespace {

// One row of the panel. The action is the name looked up in the settings' key and pad tables.
// Where fixedKey or fixedPad has text, that text is shown instead of a binding and the matching
// Rebind call refuses the row.
struct Row {
    std::string_view action;
    const char* shown;
    const char* fixedKey;  // not rebound: what works it instead, else null
    const char* fixedPad;
    const char* touch;
};

// The order of the rows on the panel (content/prefabs/controls_screen.json).
constexpr Row rows[] = {
    {inputs::fire, "FIRE", "MOUSE L", "RT", "BUTTON"},
    {inputs::aim, "AIM", "MOUSE R", "LT", "BUTTON"},
    {inputs::reload, "RELOAD", nullptr, nullptr, "BUTTON"},
    {inputs::use, "USE", nullptr, nullptr, "BUTTON"},
    {inputs::jump, "JUMP", nullptr, nullptr, "BUTTON"},
    {inputs::crouch, "CROUCH", nullptr, nullptr, "BUTTON"},
    {inputs::sprint, "SPRINT", nullptr, nullptr, "-"},
    {inputs::melee, "MELEE", nullptr, nullptr, "BUTTON"},
    {inputs::grenade, "GRENADE", nullptr, nullptr, "BUTTON"},
    {inputs::nextWeapon, "NEXT WEAPON", nullptr, nullptr, "BUTTON"},
    {inputs::previousWeapon, "PREV WEAPON", nullptr, nullptr, "-"},
    {inputs::fireMode, "FIRE MODE", nullptr, nullptr, "BUTTON"},
    {inputs::flashlight, "FLASHLIGHT", nullptr, nullptr, "BUTTON"},
    {inputs::pause, "PAUSE", nullptr, nullptr, "HUD"},
    {"MoveForward", "FORWARD", nullptr, "L STICK", "STICK"},
    {"MoveBack", "BACK", nullptr, "L STICK", "STICK"},
    {"MoveLeft", "LEFT", nullptr, "L STICK", "STICK"},
    {"MoveRight", "RIGHT", nullptr, "L STICK", "STICK"},
    {inputs::holsterWeapon, "HOLSTER", nullptr, nullptr, "-"},
    {inputs::dropWeapon, "DROP", nullptr, nullptr, "-"},
};
// Bounds both the row numbers accepted from the buttons and the loop in refresh, so it has to
// follow the table's size.
constexpr int rowCount = static_cast<int>(std::size(rows));

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Does nothing for a null object or one without a Text, so labels and the message may be left
// unset.
void setText(GameObject* o, const std::string& text) {
    if (Text* t = o ? o->getComponent<Text>() : nullptr) t->text = text;
}

// An action without an entry gives an empty string, the same as one bound to nothing.
std::string bound(const std::map<std::string, std::string>& m, std::string_view action) {
    const auto it = m.find(std::string(action));
    return it != m.end() ? it->second : std::string();
}

} // namespace

const std::vector<std::string>& ControlsPanel::rowActions() {
    // Built from the table on the first call, so the order cannot drift from the rows, and kept
    // for the rest of the run, so the returned reference stays valid.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const Row& r : rows) v.emplace_back(r.action);
        return v;
    }();
    return all;
}

void ControlsPanel::describe(TypeBuilder<ControlsPanel>& t) {
    t.field("screen", &ControlsPanel::screen)
        .field("keyLabels", &ControlsPanel::keyLabels)
        .field("padLabels", &ControlsPanel::padLabels)
        .field("touchLabels", &ControlsPanel::touchLabels)
        .field("message", &ControlsPanel::message)
        .op("Open", &ControlsPanel::Open)
        .op("Close", &ControlsPanel::Close)
        .op("RebindKey", &ControlsPanel::RebindKey)
        .op("RebindPad", &ControlsPanel::RebindPad)
        .op("Defaults", &ControlsPanel::Defaults);
}

void ControlsPanel::Open() {
    // Cleared before refresh, which would otherwise draw "..." in the row of an unfinished wait.
    waitingRow_ = -1;
    if (screen) screen->setActive(true);
    say("PRESS A KEY OR BUTTON CELL TO CHANGE IT");
    refresh();
}

void ControlsPanel::Close() {
    waitingRow_ = -1;
    // The capture lives in the input devices, apart from waitingRow_, so closing has to end both.
    if (DeviceInput* devices = engine().service<DeviceInput>()) devices->cancelCapture();
    if (screen) screen->setActive(false);
}

void ControlsPanel::RebindKey(int row) {
    DeviceInput* devices = engine().service<DeviceInput>();
    // Refusing comes before any state changes, so a press on a fixed cell leaves a wait on another
    // row running.
    if (devices == nullptr || row < 0 || row >= rowCount || rows[row].fixedKey != nullptr) return;
    waitingRow_ = row;
    waitingPad_ = false;
    devices->captureNextPress();
    refresh();
    say(std::string("PRESS A KEY FOR ") + rows[row].shown + " (ESCAPE GIVES UP)");
}

void ControlsPanel::RebindPad(int row) {
    DeviceInput* devices = engine().service<DeviceInput>();
    // Tests the pad column only: row 0 (FIRE) is refused because of its "RT", while row 2 (RELOAD)
    // has a null there and goes on.
    if (devices == nullptr || row < 0 || row >= rowCount || rows[row].fixedPad != nullptr) return;
    waitingRow_ = row;
    waitingPad_ = true;
    devices->captureNextPress();
    refresh();
    say(std::string("PRESS A GAMEPAD BUTTON FOR ") + rows[row].shown + " (ESCAPE GIVES UP)");
}

void ControlsPanel::Defaults() {
    if (DeviceInput* devices = engine().service<DeviceInput>()) {
        // Starts from a copy of the current settings and replaces only the two binding tables, so
        // the player's other settings, such as the field of view, are kept.
        InputSettings s = devices->settings();
        const InputSettings d = InputSettings::defaults();
        s.keys = d.keys;
        s.padButtons = d.padButtons;
        devices->releaseAll();
        devices->updateSettings(s);
    }
    waitingRow_ = -1;
    say("EVERY KEY AND BUTTON IS BACK AS IT CAME");
    refresh();
}

void ControlsPanel::update() {
    DeviceInput* devices = engine().service<DeviceInput>();
    // Besides skipping idle frames, this makes the index into rows below valid: only the Rebind
    // calls set waitingRow_ to anything but -1, and they check the range first.
    if (waitingRow_ < 0 || devices == nullptr) return;
    const std::string got = devices->takeCaptured();
    if (got.empty()) return;
    const Row& row = rows[waitingRow_];
    const std::string action(row.action);
    // Tested before the kind of press, since "cancel" has no "pad:" prefix and would otherwise be
    // taken for a key name.
    if (got == "cancel") {
        waitingRow_ = -1;
        say("NOTHING CHANGED");
        refresh();
        return;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "pad:a" passes, and substr(4) below leaves "a".
    const bool isPad = got.rfind("pad:", 0) == 0;
    if (isPad != waitingPad_) {
        // The other kind of press: keep waiting for the right one.
        say(waitingPad_ ? "THAT WAS A KEY: PRESS A GAMEPAD BUTTON" : "THAT WAS A GAMEPAD BUTTON: PRESS A KEY");
        devices->captureNextPress();
        return;
    }
    std::string swapped;
    const std::string name = isPad ? got.substr(4) : got;
    const bool ok = isPad ? devices->rebindPad(action, name, &swapped) : devices->rebind(action, name, &swapped);
    // The wait ends even when the binding is refused; trying another key takes a new press on the
    // cell.
    waitingRow_ = -1;
    const std::string shown = isPad ? padButtonLabel(name) : upper(name);
    if (!ok) say(shown + " CANNOT BE USED");
    else if (!swapped.empty()) say(upper(swapped));
    else say(std::string(row.shown) + " IS NOW ON " + shown);
    refresh();
}

void ControlsPanel::say(const std::string& text) { setText(message, text); }

void ControlsPanel::refresh() {
    const DeviceInput* devices = engine().service<DeviceInput>();
    // Without input devices the panel still fills, with the default bindings.
    const InputSettings s = devices ? devices->settings() : InputSettings::defaults();
    for (int i = 0; i < rowCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const Row& r = rows[i];
        const bool waiting = i == waitingRow_;
        std::string key = r.fixedKey ? r.fixedKey : upper(bound(s.keys, r.action));
        std::string pad = r.fixedPad ? r.fixedPad : padButtonLabel(bound(s.padButtons, r.action));
        if (key.empty()) key = "-";
        if (pad.empty()) pad = "-";
        // Comes after the "-" for unbound actions, so a waiting cell shows "..." even if nothing
        // was bound to it.
        if (waiting && !waitingPad_) key = "...";
        if (waiting && waitingPad_) pad = "...";
        // Each label list may be shorter than the table; rows past its end are skipped for that
        // column alone.
        if (at < keyLabels.size()) setText(keyLabels[at], key);
        if (at < padLabels.size()) setText(padLabels[at], pad);
        if (at < touchLabels.size()) setText(touchLabels[at], r.touch);
    }
}

} // namespace sf
