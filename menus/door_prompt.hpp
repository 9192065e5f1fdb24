#pragma once
// The HUD's hint to open a door: on a text widget, shown while the player faces a shut door
// within its reach and hidden otherwise. It names the key bound to Use ("Press E to open"),
// the pad button when a gamepad was used last ("Press X to open"), or, while the touch
// controls are up, points at the on-screen Use button and lights it with `litColor`. It keeps clear of the objectives' own prompt and of the Use button's pulse,
// which the mission's triggers drive.
#include <cstdint>
#include <string>

#include "platform/core/fields.hpp"

namespace sf {

class Image;
class Text;

class DoorPrompt : public Component {
    SF_COMPONENT(DoorPrompt)
public:
    Text* text = nullptr;       // unset: the text on this object
    Image* useButton = nullptr; // unset: the image of the object tagged "Usebtn"
    Color litColor{1.0f, 0.82f, 0.3f, 1.0f};

    bool shown() const { return shown_; }

    void start() override;
    void lateUpdate() override;
    void onDisable() override;
    static void describe(TypeBuilder<DoorPrompt>& t);

private:
    enum class Controls : std::uint8_t { Keys, Pad, Touch };
    void show(bool shown, Controls controls);
    std::string line(Controls controls) const;

    bool shown_ = false;
    bool lit_ = false;
    Controls controls_ = Controls::Keys;
    Color buttonColor_{1, 1, 1, 1};
};

} // namespace sf
