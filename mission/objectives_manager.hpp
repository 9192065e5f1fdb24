#pragma once
// Shows the objectives panel of the mission being played, and the instruction screen
// for five seconds of game time on demand.
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class ObjectivesManager : public Component {
    SF_COMPONENT(ObjectivesManager)
public:
    std::vector<GameObject*> Chapter1objectives;
    std::vector<GameObject*> Chapter2objectives;
    std::vector<GameObject*> Chapter3objectives;
private:
    int currentObj = 0;
    int currentObj1 = 0;
    int currentObj2 = 0;
public:
    GameObject* instructionMenu = nullptr;

    // Toggles the instruction screen and hides it 5 s of game time later. Every call runs
    // its own sequence; earlier ones keep running and hide the screen when their time is up.
    void InstMenu();

    void start() override;
    static void describe(TypeBuilder<ObjectivesManager>& t);

private:
    Sequence instructionScreen();

    int CurrentChapter = 0;
};

} // namespace sf
