/*
 * Keeps a working copy of the play settings, steps one option per button press and shows the
 * result on the buttons. Next changes the copy, apply hands it to the input devices, or to the
 * PlaySettings service when there are none, and refresh rewrites the labels and enables or
 * disables the gyro buttons. start and Toggle look for a gyroscope and load the copy before they
 * refresh, since the labels depend on both. The notice of damaged settings runs beside this: start
 * puts it up and update takes it down.
 */
#include "menus/options_panel.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/window/device_input.hpp"

namespace sf {
namespace {

constexpr float sizes[] = {0.75f, 1.0f, 1.25f, 1.5f};
// The order is that of the presses: 60, 30, then 0, which label shows as NONE, and back to 60.
constexpr int frameCaps[] = {60, 30, 0};
constexpr float renderScales[] = {1.0f, 0.75f, 0.5f};
constexpr float deadZones[] = {0.05f, 0.1f, 0.18f, 0.25f, 0.35f};
constexpr float gyroSpeeds[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
constexpr float volumes[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};

// Rounds, so a share held a hair under 0.35 reads 35% and not 34%.
std::string percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%"; }
const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// The value after `v` in the list (the first after the last, and after a value that is not
// in it the one nearest above).
template <class T, std::size_t N> T after(T v, const T (&list)[N]) {
    // Finds the closest entry and then steps past it, so floats need no exact match. In sizes, 1.0
    // gives 1.25, 1.5 wraps to 0.75, and an unlisted 0.8 is closest to 0.75 and gives 1.0. On a
    // tie the earlier entry wins.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < N; ++i)
        if (std::abs(static_cast<float>(list[i] - v)) < std::abs(static_cast<float>(list[nearest] - v))) nearest = i;
    return list[(nearest + 1) % N];
}

std::string fieldsSaid(const std::vector<std::string>& fields) {
    // A lone entry "file" stands for the whole file, not for one setting.
    if (fields.size() == 1 && fields[0] == "file") return "THE SETTINGS FILE WAS DAMAGED: EVERY SETTING IS BACK TO ITS DEFAULT";
    std::string s = "SOME SETTINGS WERE DAMAGED AND ARE BACK TO THEIR DEFAULTS:";
    for (std::size_t i = 0; i < fields.size(); ++i) s += (i ? ", " : " ") + fields[i];
    return s;
}

} // namespace

void OptionsPanel::start() {
    const DeviceInput* devices = engine().service<DeviceInput>();
    gyro_ = devices != nullptr && devices->gyroAvailable();
    // The PlaySettings service comes first, then the devices' own values; with neither, the copy
    // keeps its defaults.
    if (const PlaySettings* play = engine().service<PlaySettings>()) settings_ = *play;
    else if (devices != nullptr) settings_ = devices->settings().play;
    refresh();
    if (DeviceInput* d = engine().service<DeviceInput>()) {
        const std::vector<std::string> damaged = d->takeSettingsNotice();
        // Without the child and its Text the notice stays as it is and no hiding time is set.
        Text* text = notice && notice->findChild("Text") ? notice->findChild("Text")->getComponent<Text>() : nullptr;
        if (!damaged.empty() && text != nullptr) {
            text->text = fieldsSaid(damaged);
            notice->setActive(true);
            // Unscaled time runs on while a level is paused. With 8 seconds, a notice put up at 12
            // comes down in the first update at 20 or later.
            noticeUntil_ = time().unscaledTime + noticeSeconds;
        }
    }
}

void OptionsPanel::update() {
    if (noticeUntil_ >= 0 && time().unscaledTime >= noticeUntil_) {
        // A negative value means no notice is pending, so the object is hidden once and not again
        // every frame.
        noticeUntil_ = -1;
        if (notice) notice->setActive(false);
    }
}

void OptionsPanel::Toggle() {
    if (!screen) return;
    const bool show = !screen->activeSelf();
    if (show) {
        // Opening shows what is in force now; a sensor may have come (a pad plugged in).
        const DeviceInput* devices = engine().service<DeviceInput>();
        gyro_ = devices != nullptr && devices->gyroAvailable();
        if (const PlaySettings* play = engine().service<PlaySettings>()) settings_ = *play;
        refresh();
    }
    screen->setActive(show);
}

void OptionsPanel::Next(int option) {
    // A reference, so the cases edit the held copy itself. A case that breaks goes on to apply;
    // one that returns leaves the settings, the devices and the labels alone.
    PlaySettings& s = settings_;
    switch (option) {
    case Captions: s.captions = !s.captions; break;
    case ColourBlind: s.colourBlind = !s.colourBlind; break;
    case ReducedMotion: s.reducedMotion = !s.reducedMotion; break;
    case HudScale: s.hudScale = after(s.hudScale, sizes); break;
    case TextSize: s.textSize = after(s.textSize, sizes); break;
    case FrameCap: s.frameCap = after(s.frameCap, frameCaps); break;
    case RenderScale: s.renderScale = after(s.renderScale, renderScales); break;
    case Shadows: s.shadows = s.shadows == ShadowQuality::High ? ShadowQuality::Low
                            : s.shadows == ShadowQuality::Low  ? ShadowQuality::Off
                                                               : ShadowQuality::High;
        break;
    // An exponent that is neither 2 nor 3 is split at 2.5: 2.2 steps to 3, and 2.7 steps on to
    // linear.
    case StickCurveOption:
        // Linear, then the exponent at 2 and at 3.
        if (s.stickCurve == StickCurve::Linear) {
            s.stickCurve = StickCurve::Exponent;
            s.stickExponent = 2.0f;
        } else if (s.stickExponent < 2.5f) {
            s.stickExponent = 3.0f;
        } else {
            s.stickCurve = StickCurve::Linear;
        }
        break;
    case DeadZone: s.stickDeadZone = after(s.stickDeadZone, deadZones); break;
    case GyroAim:
        // Repeats the rule of the disabled button, so a direct call cannot change a gyro setting
        // without a sensor either.
        if (!gyro_) return;
        s.gyroAim = !s.gyroAim;
        break;
    case GyroSpeed:
        if (!gyro_) return;
        s.gyroSensitivity = after(s.gyroSensitivity, gyroSpeeds);
        break;
    case GyroWhileAiming:
        if (!gyro_) return;
        s.gyroOnlyWhileAiming = !s.gyroOnlyWhileAiming;
        break;
    case AimAssistOption:
        // Off, then the slowdown, then the slowdown with the pull.
        if (!s.aimAssist) {
            s.aimAssist = true;
            // Cleared on the way in: a pull still set from before would make this step skip the
            // plain slowdown.
            s.aimAssistPull = false;
        } else if (!s.aimAssistPull) {
            s.aimAssistPull = true;
        } else {
            s.aimAssist = s.aimAssistPull = false;
        }
        break;
    case FireOnSight: s.fireOnSight = !s.fireOnSight; break;
    case EffectsVolume: s.effectsVolume = after(s.effectsVolume, volumes); break;
    case MusicVolume: s.ambienceVolume = after(s.ambienceVolume, volumes); break;
    case InterfaceVolume: s.interfaceVolume = after(s.interfaceVolume, volumes); break;
    // Count and unknown indices change nothing and send nothing.
    default: return;
    }
    apply();
}

// PlaySettings is written directly only when there are no input devices; with both present the
// change goes through the devices alone.
void OptionsPanel::apply() {
    if (DeviceInput* devices = engine().service<DeviceInput>()) {
        // Only the play settings: look speeds and keys changed elsewhere stay.
        InputSettings s = devices->settings();
        s.play = settings_;
        devices->updateSettings(s);
    } else if (PlaySettings* play = engine().service<PlaySettings>()) {
        *play = settings_;
    }
    refresh();
}

// Mirrors the cases of Next, so a new option needs one in both. An unknown index gives an empty
// text.
std::string OptionsPanel::label(int option) const {
    const PlaySettings& s = settings_;
    switch (option) {
    case Captions: return std::string("CAPTIONS: ") + onOff(s.captions);
    case ColourBlind: return std::string("COLOUR-BLIND: ") + onOff(s.colourBlind);
    case ReducedMotion: return std::string("REDUCED MOTION: ") + onOff(s.reducedMotion);
    case HudScale: return "HUD SCALE: " + percent(s.hudScale);
    case TextSize: return "TEXT SIZE: " + percent(s.textSize);
    case FrameCap: return s.frameCap > 0 ? "FRAME CAP: " + std::to_string(s.frameCap) : "FRAME CAP: NONE";
    case RenderScale: return "RENDER SCALE: " + percent(s.renderScale);
    case Shadows: return std::string("SHADOWS: ") + (s.shadows == ShadowQuality::High ? "HIGH" : s.shadows == ShadowQuality::Low ? "LOW" : "OFF");
    case StickCurveOption:
        return s.stickCurve == StickCurve::Linear ? "STICK: LINEAR"
                                                  : "STICK: EXPONENT " + std::to_string(static_cast<int>(std::lround(s.stickExponent)));
    case DeadZone: return "DEAD ZONE: " + percent(s.stickDeadZone);
    // Without a gyroscope this label says so, while the other two gyro labels still show their
    // held values.
    case GyroAim: return gyro_ ? std::string("GYRO AIM: ") + onOff(s.gyroAim) : "GYRO AIM: NO GYROSCOPE";
    case GyroSpeed: return "GYRO SPEED: " + percent(s.gyroSensitivity);
    case GyroWhileAiming: return s.gyroOnlyWhileAiming ? "GYRO: WHILE AIMING" : "GYRO: ALWAYS";
    case AimAssistOption: return !s.aimAssist ? "AIM ASSIST: OFF" : s.aimAssistPull ? "AIM ASSIST: SLOW + PULL" : "AIM ASSIST: SLOW";
    case FireOnSight: return std::string("FIRE ON SIGHT: ") + onOff(s.fireOnSight);
    case EffectsVolume: return "EFFECTS: " + percent(s.effectsVolume);
    case MusicVolume: return "MUSIC: " + percent(s.ambienceVolume);
    case InterfaceVolume: return "INTERFACE: " + percent(s.interfaceVolume);
    default: return {};
    }
}

void OptionsPanel::refresh() {
    // Stops at the shorter of the list and Count, so a screen may carry fewer labels than there
    // are options. Null entries and objects without a Text are skipped.
    for (std::size_t i = 0; i < labels.size() && i < static_cast<std::size_t>(Count); ++i)
        if (Text* text = labels[i] ? labels[i]->getComponent<Text>() : nullptr) text->text = label(static_cast<int>(i));
    for (std::size_t i = 0; i < buttons.size() && i < static_cast<std::size_t>(Count); ++i) {
        Button* button = buttons[i] ? buttons[i]->getComponent<Button>() : nullptr;
        if (button == nullptr) continue;
        // Position in the list decides which option a button is, so buttons must follow the order
        // of the enum.
        const bool gyroOption = i == GyroAim || i == GyroSpeed || i == GyroWhileAiming;
        button->interactable = !gyroOption || gyro_;
    }
}

void OptionsPanel::describe(TypeBuilder<OptionsPanel>& t) {
    t.field("screen", &OptionsPanel::screen)
        .field("labels", &OptionsPanel::labels)
        .field("buttons", &OptionsPanel::buttons)
        .field("notice", &OptionsPanel::notice)
        .field("noticeSeconds", &OptionsPanel::noticeSeconds)
        .op("Toggle", &OptionsPanel::Toggle)
        .op("Next", &OptionsPanel::Next);
}

} // namespace sf
