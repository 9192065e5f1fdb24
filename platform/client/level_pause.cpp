/*
 * Finds the running level's component by its type name and calls its pause operation by name, so
 * no game type is needed here.
 */
#include "platform/client/level_pause.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"

namespace sf {
namespace {
constexpr std::string_view levelEndType = "NextLevel";
constexpr std::string_view pauseOperation = "PauseMenu";

bool shown(const GameObject* o) { return o != nullptr && o->activeInHierarchy(); }
} // namespace

Component* LevelPause::nextLevel(Engine& engine) {
    for (Component* c : engine.allComponents())
        if (c->typeName() == levelEndType && !c->destroyPending() && c->isActiveAndEnabled()) return c;
    return nullptr;
}

GameObject* LevelPause::pauseMenu(Engine& engine, const Component& nextLevel) {
    const json path = readField(nextLevel, "pauseMenu");
    return path.is_string() ? engine.scene().find(path.get<std::string>()) : nullptr;
}

bool LevelPause::onFocusLost(Engine& engine) {
    Component* level = nextLevel(engine);
    // The same operation also closes the menu, so calling it while the menu is shown would resume
    // the level.
    if (level == nullptr || engine.time().timeScale == 0 || shown(pauseMenu(engine, *level))) return false;
    callOperation(*level, pauseOperation, nullptr);
    return true;
}

bool LevelPause::onPauseInput(Engine& engine) {
    Component* level = nextLevel(engine);
    if (level == nullptr) return false;
    // A stopped clock with the menu hidden means another screen holds the level; with the menu
    // shown the call goes through and resumes.
    if (!shown(pauseMenu(engine, *level)) && engine.time().timeScale == 0) return false;
    callOperation(*level, pauseOperation, nullptr);
    return true;
}

} // namespace sf
