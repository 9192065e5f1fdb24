/*
 * Reads the chapter and one mission index per chapter at start, then shows a single panel from the
 * chosen chapter's list. The lists of the other chapters are left as the scene has them. The
 * instruction screen is independent of this and runs as a timed sequence on demand.
 */
#include "mission/objectives_manager.hpp"

#include "mission/level_keys.hpp"

namespace sf {

namespace {
// The index is compared, not used for access, so one outside the list, such as -1 or the list's
// size, hides every panel in it.
void showOnly(const std::vector<GameObject*>& panels, int chosen) {
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i]) panels[i]->setActive(static_cast<int>(i) == chosen);
}
} // namespace

void ObjectivesManager::start() {
    currentObj = levelkeys::read(*this, levelkeys::keys::selectedLevel[0], 0);
    currentObj1 = levelkeys::read(*this, levelkeys::keys::selectedLevel[1], 0);
    currentObj2 = levelkeys::read(*this, levelkeys::keys::selectedLevel[2], 0);
    CurrentChapter = levelkeys::read(*this, levelkeys::keys::chapters, 0);

    switch (CurrentChapter) {
    case 0: showOnly(Chapter1objectives, currentObj); break;
    case 1: showOnly(Chapter2objectives, currentObj1); break;
    case 2: showOnly(Chapter3objectives, currentObj2); break;
    // A chapter outside 0..2 leaves all three lists untouched.
    default: break;
    }
}

void ObjectivesManager::InstMenu() { startSequence("InstMenu", instructionScreen()); }

Sequence ObjectivesManager::instructionScreen() {
    if (instructionMenu) instructionMenu->setActive(!instructionMenu->activeInHierarchy());
    co_await WaitSeconds{5};
    // Hides the screen whoever opened it last: opened at 0 s, toggled off at 2 s and on again at 4
    // s, it goes at 5 s, when the first call's wait ends.
    if (instructionMenu) instructionMenu->setActive(false);
}

void ObjectivesManager::describe(TypeBuilder<ObjectivesManager>& t) {
    t.field("Chapter1objectives", &ObjectivesManager::Chapter1objectives)
        .field("Chapter2objectives", &ObjectivesManager::Chapter2objectives)
        .field("Chapter3objectives", &ObjectivesManager::Chapter3objectives)
        .hidden("currentObj", &ObjectivesManager::currentObj)
        .hidden("currentObj1", &ObjectivesManager::currentObj1)
        .hidden("currentObj2", &ObjectivesManager::currentObj2)
        .field("instructionMenu", &ObjectivesManager::instructionMenu)
        .hidden("CurrentChapter", &ObjectivesManager::CurrentChapter)
        .op("InstMenu", &ObjectivesManager::InstMenu);
}

} // namespace sf
