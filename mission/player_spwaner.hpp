#pragma once
// Moves the player (and whatever else the scene lists) to the chosen mission's spawn point.
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class PlayerSpwaner : public Component {
    SF_COMPONENT(PlayerSpwaner)
public:
    std::vector<GameObject*> chapter1SpwanPosition;
    std::vector<GameObject*> chapter2SpwanPosition;
    std::vector<GameObject*> chapter3SpwanPosition;
    std::vector<GameObject*> playerPos;

    void start() override;
    static void describe(TypeBuilder<PlayerSpwaner>& t);

private:
    void place(int mission, const std::vector<GameObject*>& spawns);

    int Chapter1currentMission = 0;
    int Chapter2currentMission = 0;
    int Chapter3currentMission = 0;
};

} // namespace sf
