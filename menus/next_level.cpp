/*
 * Runs a level's end and pause screens: start reads the chapter and level being played from the
 * preferences, and next works from those copies. It pays and records before it starts loading, so
 * the scene that follows can read the new values. The ways out share one loading sequence and
 * differ in the scene index they pass, and each button handler asks for an interstitial first.
 */
#include "menus/next_level.hpp"

#include "menus/loading_sequence.hpp"
#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"
#include "progress/stored_values.hpp"

namespace sf {

namespace {
// Build indices: the menu, the screen after a chapter's last level, the level scene.
constexpr int kMenuScene = 0;
constexpr int kAfterChapterScene = 1;
constexpr int kLevelScene = 2;

// The figure the complete screen shows for each chapter's reward.
constexpr const char* kRewardText[] = {"60", "70", "80"};
bool isChapter(int c) { return c >= 0 && c < progress::kChapterCount; }
} // namespace

void NextLevel::start() {
    loadingScreen->setActive(false);
    pauseMenu->setActive(false);
    // A pause sets the scale to 0, and Restart and Menu leave without setting it back, so the
    // clock is started again here.
    engine().time().timeScale = 1;
    PreferenceStore& prefs = preferences(engine());
    using progress::keys::selectedLevel;
    currentChapter = prefs.getInt(progress::keys::chapters, 0);
    // Default 1, unlike the level scene's readers (0): a missing key makes the level
    // count as index 1 here.
    Chapter1levelReached = prefs.getInt(selectedLevel[0], 1);
    Chapter2levelReached = prefs.getInt(selectedLevel[1], 1);
    Chapter3levelReached = prefs.getInt(selectedLevel[2], 1);
    // A stored chapter out of range would index past the array, so the text is then left as it
    // was.
    if (isChapter(currentChapter)) rewardText->text = kRewardText[currentChapter];
}

void NextLevel::next() {
    showInterstitial(engine());
    // The ad has been asked for by now, but without a valid chapter nothing is paid, stored or
    // loaded.
    if (!isChapter(currentChapter)) return;
    // Taken from the copies made in start, so the step written to the same key below does not
    // change it.
    const int finished = currentChapter == 0   ? Chapter1levelReached
                         : currentChapter == 1 ? Chapter2levelReached
                                               : Chapter3levelReached;
    const auto chapter = static_cast<size_t>(currentChapter);
    PreferenceStore& prefs = preferences(engine());
    // Each key is written at once, in this order; sums stop at the 32-bit limit.
    progress::addSaturating(prefs, progress::keys::selectedLevel[chapter], 1, 0);
    progress::addSaturating(prefs, progress::keys::cash, reward[chapter], 0);
    // Replaying an earlier level pays but unlocks nothing.
    const std::string_view reachedKey = progress::keys::levelReached[chapter];
    // Finishing index 2 with 2 reached raises the stored value to 3; finishing 2 with 4 reached
    // leaves it at 4.
    if (finished >= prefs.getInt(reachedKey, 0)) progress::addSaturating(prefs, reachedKey, 1, 0);
    // Finishing index 3 loads the level scene again, now for index 4; finishing 4 goes to the
    // screen after the chapter.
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
    // The panel's visibility is the paused state; there is no separate flag to keep in step.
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
    t.field("loadingScreen", &NextLevel::loadingScreen).required()
        .field("loadingBar", &NextLevel::loadingBar)
        .field("pauseMenu", &NextLevel::pauseMenu).required()
        .hidden("currentChapter", &NextLevel::currentChapter)
        .field("Chapter1levelReached", &NextLevel::Chapter1levelReached)
        .field("Chapter2levelReached", &NextLevel::Chapter2levelReached)
        .field("Chapter3levelReached", &NextLevel::Chapter3levelReached)
        .field("rewardText", &NextLevel::rewardText).required()
        .op("next", &NextLevel::next).needs({"loadingBar"})
        .op("Restart", &NextLevel::Restart).needs({"loadingBar"})
        .op("Menu", &NextLevel::Menu).needs({"loadingBar"})
        .op("PauseMenu", &NextLevel::PauseMenu);
}

} // namespace sf
