#pragma once
// The settings screen's second page: captions, the colour-blind palette, reduced motion, HUD
// scale, text size and firing on sight; the frame cap, render scale, shadows and the volume of
// effects, ambience and music, and the interface; aim assist, the gamepad stick's curve and
// dead zone and gyro aim. Each button steps its setting through its values (wrapping round),
// and the change goes to the input devices at once, which keep it in the settings file. Gyro
// aim's buttons are disabled, and say so, where no gyroscope is found.
//
// It also tells the player, once, when the settings file was damaged and some values went
// back to their defaults: `notice` shows for a few seconds from the first screen that has it.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/play_settings.hpp"

namespace sf {

class OptionsPanel : public Component {
    SF_COMPONENT(OptionsPanel)
public:
    // The settings in the order of `labels` and `buttons`.
    enum Option {
        Captions, ColourBlind, ReducedMotion, HudScale, TextSize, FrameCap, RenderScale, Shadows,
        StickCurveOption, DeadZone, GyroAim, GyroSpeed, GyroWhileAiming, AimAssistOption, FireOnSight,
        EffectsVolume, MusicVolume, InterfaceVolume, Count
    };

    GameObject* screen = nullptr;        // shown and hidden by Toggle
    std::vector<GameObject*> labels;     // the Text of each option's button
    std::vector<GameObject*> buttons;    // each option's Button (gyro's are disabled without a gyroscope)
    GameObject* notice = nullptr;        // shown while telling of a damaged settings file; its child "Text" says it
    float noticeSeconds = 8;             // real seconds the notice stays up

    void start() override;
    void update() override;

    void Toggle();
    void Next(int option);

    // The text the option's button shows now.
    std::string label(int option) const;
    const PlaySettings& settings() const { return settings_; }

    static void describe(TypeBuilder<OptionsPanel>& t);

private:
    void apply();
    void refresh();

    PlaySettings settings_;
    bool gyro_ = false;          // a gyroscope was found
    double noticeUntil_ = -1;    // real time the notice hides at
};

} // namespace sf
