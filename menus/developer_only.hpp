#pragma once
// Buttons that are there for testing the game, not for playing it (free coins, progress
// resets): shown only in developer mode (the --dev option), hidden for players.
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class DeveloperOnly : public Component {
    SF_COMPONENT(DeveloperOnly)
public:
    void awake() override;
    static void describe(TypeBuilder<DeveloperOnly>&) {}
};

// Shows and hides a panel from buttons: a question asked before something that cannot be
// undone ("reset the progress of every level?") opens with Show and closes with Hide.
class PanelSwitch : public Component {
    SF_COMPONENT(PanelSwitch)
public:
    GameObject* panel = nullptr;
    void Show();
    void Hide();
    static void describe(TypeBuilder<PanelSwitch>& t) {
        t.field("panel", &PanelSwitch::panel).op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide);
    }
};

} // namespace sf
