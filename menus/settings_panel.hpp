#pragma once
// The settings screen, reached from the main menu and the pause screen: look speeds at the
// hip, aimed and scoped for touch, mouse and gamepad, invert Y and the field of view. Each
// change goes to the input devices at once, which keep it in the settings file. Its
// operations are the handlers of the screen's buttons; the stepping buttons pass the index
// of their value (see `Value`).
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/window/input_settings.hpp"

namespace sf {

class SettingsPanel : public Component {
    SF_COMPONENT(SettingsPanel)
public:
    // The values in the order of `values`: for touch, mouse and gamepad in turn the hip
    // speed, the aimed share and the scoped share, then the field of view.
    enum Value { TouchHip, TouchAim, TouchScope, MouseHip, MouseAim, MouseScope, PadHip, PadAim, PadScope, FieldOfView, Count };

    GameObject* screen = nullptr;          // shown and hidden by Toggle
    std::vector<GameObject*> values;       // objects with the Text of each value
    GameObject* invertLabel = nullptr;     // the Text of the invert button

    void start() override;

    void Toggle();
    void Less(int value);
    void More(int value);
    void InvertY();
    void Reset();

    // The settings the screen shows (the input devices' own when there are any).
    const InputSettings& settings() const { return settings_; }

    static void describe(TypeBuilder<SettingsPanel>& t);

private:
    void step(int value, int direction);
    void apply();
    void refresh();

    InputSettings settings_ = InputSettings::defaults();
};

} // namespace sf
