#pragma once
// The objective line of the HUD: two lines that follow the mission's progress. The first
// asks for the item and ticks off once it is taken; the second asks for the plant or the
// hack (whichever the mission's site is), counts down the seconds left while use is held
// there, and ticks off once it is done. Taking the item also shows a short message.
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class BombTrigger;

// Seconds of holding use still needed at a hold-to-act fill of 0..1 (rounded up to tenths).
float holdSecondsLeft(float fill);

class ObjectiveLine : public Component {
    SF_COMPONENT(ObjectiveLine)
public:
    Text* task1 = nullptr;            // the GameManager's task1Text when unset
    Text* task2 = nullptr;            // the GameManager's task2Text when unset
    GameObject* collectedMessage = nullptr;  // shown for messageSeconds when the item is taken
    float messageSeconds = 2.5f;
    Color pendingColor = colors::white;
    Color doneColor{0.55f, 0.85f, 0.45f, 1.0f};

    void start() override;
    void update() override;
    static void describe(TypeBuilder<ObjectiveLine>& t);

private:
    void set(Text* line, const char* text, bool done);
    const BombTrigger* site_ = nullptr;
    bool siteLooked_ = false;
    bool collected_ = false;
    float messageLeft_ = 0;
};

} // namespace sf
