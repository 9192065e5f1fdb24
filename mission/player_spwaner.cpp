/*
 * Reads the selected mission of each chapter and the current chapter at start, then uses the
 * chapter to pick which mission index and which spawn list go to place(). The position is set
 * once; nothing here moves the objects again later.
 */
#include "mission/player_spwaner.hpp"

#include "mission/level_keys.hpp"
#include "platform/core/log.hpp"

namespace sf {

void PlayerSpwaner::start() {
    Chapter1currentMission = levelkeys::read(*this, levelkeys::keys::selectedLevel[0], 0);
    Chapter2currentMission = levelkeys::read(*this, levelkeys::keys::selectedLevel[1], 0);
    Chapter3currentMission = levelkeys::read(*this, levelkeys::keys::selectedLevel[2], 0);

    switch (levelkeys::read(*this, levelkeys::keys::chapters, 0)) {
    case 0:
        log("En1");
        place(Chapter1currentMission, chapter1SpwanPosition);
        break;
    case 1:
        log("En2");
        place(Chapter2currentMission, chapter2SpwanPosition);
        break;
    case 2:
        log("En3");
        place(Chapter3currentMission, chapter3SpwanPosition);
        break;
    // A chapter outside 0..2 leaves the listed objects where the scene put them.
    default: break;
    }
}

void PlayerSpwaner::place(int mission, const std::vector<GameObject*>& spawns) {
    // The index comes from stored data, so it is checked against the list: with three spawn points
    // only 0 to 2 are accepted. A bad index or an empty slot moves nothing.
    if (mission < 0 || mission >= static_cast<int>(spawns.size()) || !spawns[mission]) return;
    // Copied before the loop, so all the objects get the same point even if moving one of them
    // also moves the spawn object.
    const Vec3 at = spawns[mission]->position();
    for (GameObject* o : playerPos)
        if (o) o->setPosition(at);
}

void PlayerSpwaner::describe(TypeBuilder<PlayerSpwaner>& t) {
    t.field("chapter1SpwanPosition", &PlayerSpwaner::chapter1SpwanPosition)
        .field("chapter2SpwanPosition", &PlayerSpwaner::chapter2SpwanPosition)
        .field("chapter3SpwanPosition", &PlayerSpwaner::chapter3SpwanPosition)
        .field("playerPos", &PlayerSpwaner::playerPos)
        .hidden("Chapter1currentMission", &PlayerSpwaner::Chapter1currentMission)
        .hidden("Chapter2currentMission", &PlayerSpwaner::Chapter2currentMission)
        .hidden("Chapter3currentMission", &PlayerSpwaner::Chapter3currentMission);
}

} // namespace sf
