#include "menus/levels_lock_manager.hpp"

#include "menus/menu_services.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"

namespace sf {

void LevelsLockManager::start() {
    PreferenceStore& prefs = preferences(engine());
    using progress::keys::levelReached;
    Chapter1levelReached = prefs.getInt(levelReached[0], 0);
    if (Chapter1levelReached >= 4) lock1->setEnabled(false);
    // A later chapter that never opened reads -1, which locks every one of its buttons;
    // an opened chapter that was never played reads 0 and offers its first level.
    Chapter2levelReached = prefs.getInt(levelReached[1], Chapter1levelReached >= 4 ? 0 : -1);
    if (Chapter2levelReached >= 4) lock2->setEnabled(false);
    Chapter3levelReached = prefs.getInt(levelReached[2], Chapter2levelReached >= 4 ? 0 : -1);

    lockBeyond(Chapter1Levels, Chapter1levelReached, true);
    lockBeyond(Chapter2Levels, Chapter2levelReached, Chapter1levelReached >= 4);
    lockBeyond(Chapter3Levels, Chapter3levelReached, Chapter2levelReached >= 4);
}

void LevelsLockManager::lockBeyond(const std::vector<Button*>& levels, int reached, bool chapterOpen) {
    for (size_t i = 0; i < levels.size(); ++i) {
        const int position = static_cast<int>(i);
        Button& tile = *levels[i];
        // Only ever locks: the scene's author decides which reachable buttons are live.
        if (position > reached) tile.interactable = false;
        const bool next = position == reached && chapterOpen;
        if (Animator* highlight = tile.animator()) highlight->setEnabled(next);
        // Played, next and locked tiles apart at a glance: green, bright gold with its
        // pulse, dark with a lock.
        const bool locked = !tile.interactable;
        if (Image* image = tile.graphic())
            image->color = locked ? lockedColor : next ? nextColor : playedColor;
        if (GameObject* lock = tile.gameObject().findChild("Lock")) lock->setActive(locked);
    }
}

void LevelsLockManager::Delete() {
    PreferenceStore& prefs = preferences(engine());
    for (std::string_view key : progress::keys::levelReached) prefs.deleteKey(key);
}

void LevelsLockManager::describe(TypeBuilder<LevelsLockManager>& t) {
    t.field("Chapter1Levels", &LevelsLockManager::Chapter1Levels).required()
        .field("Chapter2Levels", &LevelsLockManager::Chapter2Levels).required()
        .field("Chapter3Levels", &LevelsLockManager::Chapter3Levels).required()
        .field("lock1", &LevelsLockManager::lock1).required()
        .field("lock2", &LevelsLockManager::lock2).required()
        .field("Chapter1levelReached", &LevelsLockManager::Chapter1levelReached)
        .field("Chapter2levelReached", &LevelsLockManager::Chapter2levelReached)
        .field("Chapter3levelReached", &LevelsLockManager::Chapter3levelReached)
        .op("Delete", &LevelsLockManager::Delete);
}

} // namespace sf
