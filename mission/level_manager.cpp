/*
 * Reads the saved chapter and mission choices once, in start, and activates the matching scene
 * roots. The chapter root is chosen first, then the mission root within that chapter. Missing keys
 * read as 0, which picks the first of each.
 */
#include "mission/level_manager.hpp"

#include <string>

#include "mission/level_keys.hpp"
#include "platform/core/log.hpp"

namespace sf {

namespace {
// Shows element `chosen` of `roots` and hides every other one.
void showOnly(const std::vector<GameObject*>& roots, int chosen) {
    // A number outside the list matches no element, so every root is hidden; null entries are
    // skipped.
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i]) roots[i]->setActive(static_cast<int>(i) == chosen);
}
} // namespace

void LevelManager::start() {
    Chapter1currentMission = levelkeys::read(*this, levelkeys::keys::selectedLevel[0], 0);
    Chapter2currentMission = levelkeys::read(*this, levelkeys::keys::selectedLevel[1], 0);
    Chapter3currentMission = levelkeys::read(*this, levelkeys::keys::selectedLevel[2], 0);
    CurrentChapter = levelkeys::read(*this, levelkeys::keys::chapters, 0);

    showOnly(gameChapters, CurrentChapter);

    const int c = CurrentChapter;
    // Only three chapters have mission lists. Any other number stops here, before it could index
    // past the arrays below, with the chapter roots already switched.
    if (c < 0 || c > 2) return;
    const int missions[3] = {Chapter1currentMission, Chapter2currentMission, Chapter3currentMission};
    const std::vector<GameObject*>* roots[3] = {&Chapter1Mission, &Chapter2Mission, &Chapter3Mission};
    log(std::to_string(missions[c]) + " " + std::to_string(c));
    // The mission roots of the other two chapters are left as they were.
    showOnly(*roots[c], missions[c]);
}

void LevelManager::describe(TypeBuilder<LevelManager>& t) {
    t.field("gameChapters", &LevelManager::gameChapters)
        .field("Chapter1Mission", &LevelManager::Chapter1Mission)
        .field("Chapter2Mission", &LevelManager::Chapter2Mission)
        .field("Chapter3Mission", &LevelManager::Chapter3Mission)
        .hidden("Chapter1currentMission", &LevelManager::Chapter1currentMission)
        .hidden("Chapter2currentMission", &LevelManager::Chapter2currentMission)
        .hidden("Chapter3currentMission", &LevelManager::Chapter3currentMission)
        .hidden("CurrentChapter", &LevelManager::CurrentChapter);
}

} // namespace sf
