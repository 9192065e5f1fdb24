#include "menus/door_prompt.hpp"

#include <cctype>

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

} // namespace

void DoorPrompt::start() {
    if (!text) text = gameObject().getComponent<Text>();
    if (!useButton)
        if (GameObject* b = engine().findWithTag("Usebtn")) useButton = b->getComponent<Image>();
    if (useButton) buttonColor_ = useButton->color;
    if (text) text->setEnabled(false);
}

void DoorPrompt::lateUpdate() {
    // The doors worked out in their update whether the player's Use would reach them.
    const bool facingOne = engine().roster<Door>().find([](const Door& d) { return d.usable(); }) != nullptr;
    const DeviceInput* devices = engine().service<DeviceInput>();
    show(facingOne, devices && devices->touch().visible());
}

void DoorPrompt::onDisable() { show(false, false); }

void DoorPrompt::show(bool shown, bool touch) {
    // The line is written when the hint comes up (or the controls change), so that steady
    // play builds no strings.
    if (text && shown && (!shown_ || touch != touch_)) text->text = line(touch);
    if (text && text->enabled() != shown) text->setEnabled(shown);
    const bool lit = shown && touch;
    if (useButton && lit != lit_) useButton->color = lit ? litColor : buttonColor_;
    lit_ = lit;
    shown_ = shown;
    touch_ = touch;
}

std::string DoorPrompt::line(bool touch) const {
    if (touch) return "Tap Use to open";
    const DeviceInput* devices = engine().service<DeviceInput>();
    const InputSettings defaults = devices ? InputSettings{} : InputSettings::defaults();
    const InputSettings& settings = devices ? devices->settings() : defaults;
    const auto bound = settings.keys.find(std::string(inputs::use));
    if (bound == settings.keys.end() || bound->second.empty()) return "Use to open";
    return "Press " + upper(bound->second) + " to open";
}

void DoorPrompt::describe(TypeBuilder<DoorPrompt>& t) {
    t.field("text", &DoorPrompt::text).field("useButton", &DoorPrompt::useButton).field("litColor", &DoorPrompt::litColor);
}

} // namespace sf
