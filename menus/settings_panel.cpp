/*
 * Edits a working copy of the input settings and sends it to the input devices after each change.
 * Less and More go through step, which moves one value along a fixed grid within its limits;
 * InvertY and Reset change the copy directly. All of them end in apply, which first takes over the
 * parts this screen does not own, then sends the copy and refreshes the texts. Toggle reloads the
 * copy on opening, so the steps begin from the devices' current values.
 */
#include "menus/settings_panel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/window/device_input.hpp"

namespace sf {
namespace {

constexpr float hipStep = 0.1f;    // a tenth of the default speed per press
// Shares of the default speed, so a hip speed runs from 10% to 500% of it.
constexpr float hipMin = 0.1f, hipMax = 5.0f;
constexpr float shareStep = 0.05f;
constexpr float shareMin = 0.1f, shareMax = 2.0f;
constexpr float fovStep = 5.0f;

std::string percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%"; }

} // namespace

void SettingsPanel::start() {
    // Without input devices the copy keeps the values it has, which are the defaults at first.
    if (const DeviceInput* devices = engine().service<DeviceInput>()) settings_ = devices->settings();
    refresh();
}

void SettingsPanel::Toggle() {
    if (!screen) return;
    const bool show = !screen->activeSelf();
    // Opening shows what is in force now (a key rebound elsewhere, say).
    if (show) start();
    screen->setActive(show);
}

void SettingsPanel::Less(int value) { step(value, -1); }
void SettingsPanel::More(int value) { step(value, 1); }

void SettingsPanel::InvertY() {
    settings_.invertY = !settings_.invertY;
    apply();
}

void SettingsPanel::Reset() {
    // Aim and view only: key bindings are kept.
    settings_ = InputSettings::defaults();
    // apply puts the devices' keys, pad buttons, touch layouts and play settings back over the
    // defaults before it sends anything.
    apply();
}

void SettingsPanel::step(int value, int direction) {
    const InputSettings d = InputSettings::defaults();
    const float dir = static_cast<float>(direction);
    // Hip speeds step in tenths of their default, so every input shows 100% by default.
    const auto hip = [&](float& v, float base) {
        // Snaps to the grid before stepping, so rounding errors do not build up and odd values
        // fall into line: a speed at 1.04 of its default snaps to 1.0, then goes to 1.1 or 0.9.
        // The default is a divisor here and must not be 0.
        const float share = std::round(v / base / hipStep) * hipStep + dir * hipStep;
        v = base * std::clamp(share, hipMin, hipMax);
    };
    const auto share = [&](float& v) {
        // The same snap in steps of 0.05: 0.52 snaps to 0.5 and goes up to 0.55. At 0.1 a step
        // down gives 0.05, which the clamp brings back to 0.1.
        v = std::clamp(std::round(v / shareStep) * shareStep + dir * shareStep, shareMin, shareMax);
    };
    InputSettings& s = settings_;
    switch (value) {
    case TouchHip: hip(s.touchSensitivity, d.touchSensitivity); break;
    case TouchAim: share(s.touchAimScale); break;
    case TouchScope: share(s.touchScopeScale); break;
    case MouseHip: hip(s.mouseSensitivity, d.mouseSensitivity); break;
    case MouseAim: share(s.mouseAimScale); break;
    case MouseScope: share(s.mouseScopeScale); break;
    case PadHip: hip(s.gamepadLookSpeed, d.gamepadLookSpeed); break;
    case PadAim: share(s.gamepadAimScale); break;
    case PadScope: share(s.gamepadScopeScale); break;
    case FieldOfView:
        // Snaps to multiples of 5 first: 62 becomes 60, then 65 or 55, before the limits are
        // applied.
        s.fieldOfView = std::clamp(std::round(s.fieldOfView / fovStep) * fovStep + dir * fovStep,
                                   InputSettings::minFieldOfView, InputSettings::maxFieldOfView);
        break;
    // An index outside the enum leaves without sending or redrawing anything.
    default: return;
    }
    apply();
}

void SettingsPanel::apply() {
    // Without input devices the change stays in this panel and is only shown.
    if (DeviceInput* devices = engine().service<DeviceInput>()) {
        // The screen owns the aim and view values only: keys and buttons rebound and the
        // touch layouts edited while it is open stay, and so do the settings of its second page.
        settings_.keys = devices->settings().keys;
        settings_.play = devices->settings().play;
        settings_.padButtons = devices->settings().padButtons;
        settings_.touchLayouts = devices->settings().touchLayouts;
        devices->updateSettings(settings_);
    }
    refresh();
}

void SettingsPanel::refresh() {
    const InputSettings d = InputSettings::defaults();
    const InputSettings& s = settings_;
    // Must follow the order of Value, as the loop below pairs entries with texts by index. Hip
    // speeds are divided by their defaults to be shown as shares.
    const float shown[Count] = {s.touchSensitivity / d.touchSensitivity, s.touchAimScale, s.touchScopeScale,
                                s.mouseSensitivity / d.mouseSensitivity, s.mouseAimScale, s.mouseScopeScale,
                                s.gamepadLookSpeed / d.gamepadLookSpeed, s.gamepadAimScale, s.gamepadScopeScale,
                                s.fieldOfView};
    for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(Count); ++i) {
        Text* text = values[i] ? values[i]->getComponent<Text>() : nullptr;
        if (!text) continue;
        // The field of view is shown as a plain rounded number, the other values as percentages.
        text->text = i == FieldOfView ? std::to_string(static_cast<int>(std::lround(shown[i]))) : percent(shown[i]);
    }
    if (Text* text = invertLabel ? invertLabel->getComponent<Text>() : nullptr)
        text->text = s.invertY ? "INVERT Y: ON" : "INVERT Y: OFF";
}

void SettingsPanel::describe(TypeBuilder<SettingsPanel>& t) {
    t.field("screen", &SettingsPanel::screen)
        .field("values", &SettingsPanel::values)
        .field("invertLabel", &SettingsPanel::invertLabel)
        .op("Toggle", &SettingsPanel::Toggle)
        .op("Less", &SettingsPanel::Less)
        .op("More", &SettingsPanel::More)
        .op("InvertY", &SettingsPanel::InvertY)
        .op("Reset", &SettingsPanel::Reset);
}

} // namespace sf
