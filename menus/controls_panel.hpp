#pragma once
// The controls panel, reached from the settings screen: every action with its key, its
// gamepad button and its touch control, as they are bound now. A key or gamepad cell that
// can be rebound is a button: pressing it waits for the next key (or gamepad button), which
// the input devices then bind at once and keep in the settings file. A key another action
// had goes to that action in exchange, and the panel says so. Escape gives up the wait.
#include <string>
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class ControlsPanel : public Component {
    SF_COMPONENT(ControlsPanel)
public:
    GameObject* screen = nullptr;            // shown by Open, hidden by Close
    std::vector<GameObject*> keyLabels;      // a Text per row (the label of the key's button)
    std::vector<GameObject*> padLabels;      // the same for the gamepad
    std::vector<GameObject*> touchLabels;    // a Text per row
    GameObject* message = nullptr;           // Text: what the last press did

    void Open();
    void Close();
    void RebindKey(int row);
    void RebindPad(int row);
    void Defaults();
    void update() override;

    // The actions in row order: the settings file's names.
    static const std::vector<std::string>& rowActions();

    static void describe(TypeBuilder<ControlsPanel>& t);

private:
    void refresh();
    void say(const std::string& text);

    int waitingRow_ = -1;
    bool waitingPad_ = false;
};

} // namespace sf
