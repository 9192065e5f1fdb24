#include "menus/next_level.hpp"

#include "menus/loading_sequence.hpp"
#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"

namespace sf {

namespace {
// Build indices: the menu, the screen after a chapter's last level, the level scene.
constexpr int kMenuScene = 0;
constexpr int kAfterChapterScene = 1;
constexpr int kLevelScene = 2;

struct ChapterKeys {
    const char* selected;
    const char* reached;
    int reward;
    const char* rewardText;
};
constexpr ChapterKeys kChapters[] = {
    {"Chapter1SelectedLevel", "levelReached1", 60, "60"},
    {"Chapter2SelectedLevel", "levelReached2", 70, "70"},
    {"Chapter3SelectedLevel", "levelReached3", 80, "80"},
};
bool isChapter(int c) { return c >= 0 && c < 3; }
} // namespace

void NextLevel::start() {
    loadingScreen->setActive(false);
    pauseMenu->setActive(false);
    engine().time().timeScale = 1;
    PreferenceStore& prefs = preferences(engine());
    currentChapter = prefs.getInt("Chapters", 0);
    // Default 1, unlike the level scene's readers (0): a missing key makes the level
    // count as index 1 here.
    Chapter1levelReached = prefs.getInt("Chapter1SelectedLevel", 1);
    Chapter2levelReached = prefs.getInt("Chapter2SelectedLevel", 1);
    Chapter3levelReached = prefs.getInt("Chapter3SelectedLevel", 1);
    if (isChapter(currentChapter)) rewardText->text = kChapters[currentChapter].rewardText;
}

void NextLevel::next() {
    showInterstitial(engine());
    if (!isChapter(currentChapter)) return;
    const ChapterKeys& keys = kChapters[currentChapter];
    const int finished = currentChapter == 0   ? Chapter1levelReached
                         : currentChapter == 1 ? Chapter2levelReached
                                               : Chapter3levelReached;
    PreferenceStore& prefs = preferences(engine());
    prefs.setInt(keys.selected, saturatingAdd(prefs.getInt(keys.selected, 0), 1));
    prefs.setInt("cash", saturatingAdd(prefs.getInt("cash", 0), keys.reward));
    // Replaying an earlier level pays but unlocks nothing.
    const int reached = prefs.getInt(keys.reached, 0);
    if (finished >= reached) prefs.setInt(keys.reached, saturatingAdd(reached, 1));
    startSequence("LoadLevelAsyc", LoadLevelAsyc(finished < 4 ? kLevelScene : kAfterChapterScene));
}

void NextLevel::Restart() {
    showInterstitial(engine());
    startSequence("LoadLevelAsyc", LoadLevelAsyc(kLevelScene));
}

void NextLevel::Menu() {
    showInterstitial(engine());
    startSequence("LoadLevelAsyc", LoadLevelAsyc(kMenuScene));
}

void NextLevel::PauseMenu() {
    showInterstitial(engine());
    if (pauseMenu->activeInHierarchy()) {
        engine().time().timeScale = 1;
        pauseMenu->setActive(false);
    } else {
        pauseMenu->setActive(true);
        engine().time().timeScale = 0;
    }
}

Sequence NextLevel::LoadLevelAsyc(int LevelIndex) {
    return loadingSequence(engine(), loadingScreen, loadingBar, LevelIndex);
}

void NextLevel::describe(TypeBuilder<NextLevel>& t) {
    t.field("loadingScreen", &NextLevel::loadingScreen)
        .field("loadingBar", &NextLevel::loadingBar)
        .field("pauseMenu", &NextLevel::pauseMenu)
        .hidden("currentChapter", &NextLevel::currentChapter)
        .field("Chapter1levelReached", &NextLevel::Chapter1levelReached)
        .field("Chapter2levelReached", &NextLevel::Chapter2levelReached)
        .field("Chapter3levelReached", &NextLevel::Chapter3levelReached)
        .field("rewardText", &NextLevel::rewardText)
        .op("next", &NextLevel::next)
        .op("Restart", &NextLevel::Restart)
        .op("Menu", &NextLevel::Menu)
        .op("PauseMenu", &NextLevel::PauseMenu);
}

} // namespace sf
