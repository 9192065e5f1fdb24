/*
 * Runs the main menu: level choice, chapter panels, pop-up panels, the sound setting and scene
 * loads. A level choice is stored under the chapter that "Chapters" names, and then the load
 * starts. update reads the same key every frame, so the panels follow a chapter change stored by
 * another component. Every load goes through LoadLevelAsyc, which works the loading screen and
 * bar.
 */
#include "menus/main_manager.hpp"

#include <string>

#include "menus/loading_sequence.hpp"
#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"

namespace sf {

void MainManager::start() {
    // A load can run while the time scale is 0, so the menu may be entered with time stopped and
    // has to start it again.
    engine().time().timeScale = 1;
    loadingScreen->setActive(false);
    if (!cashText) {
        log("There are no Text Assgin");
        return;
    }
    // Shown once: the menu has no way to earn coins while it is open.
    cashText->text = std::to_string(preferences(engine()).getInt(progress::keys::cash, 0));
}

void MainManager::update() { ChapterIndex(); }

void MainManager::LevelSelection(int selectedNo) {
    showInterstitial(engine());
    PreferenceStore& prefs = preferences(engine());
    // "Chapters" is read before each write on purpose: exactly one key, or none, is written.
    using progress::keys::chapters, progress::keys::selectedLevel;
    // With "Chapters" at 1, a selectedNo of 3 goes to selectedLevel[1] and nowhere else. A chapter
    // outside 0 to 2 stores nothing, yet the load below still starts.
    if (prefs.getInt(chapters, 0) == 0) prefs.setInt(selectedLevel[0], selectedNo);
    if (prefs.getInt(chapters, 0) == 1) prefs.setInt(selectedLevel[1], selectedNo);
    if (prefs.getInt(chapters, 0) == 2) prefs.setInt(selectedLevel[2], selectedNo);
    // The scene index is the same for every level, so the choice has to be in the preferences
    // before the load starts.
    startSequence("LoadLevelAsyc", LoadLevelAsyc(2));
}

// Takes a build index and passes it straight to the load; unlike LevelSelection it stores nothing.
void MainManager::SceneIndex(int index) {
    click();
    startSequence("LoadLevelAsyc", LoadLevelAsyc(index));
}

void MainManager::InAppMenu() {
    click();
    toggle(inAppMenu);
}

void MainManager::Controls() {
    click();
    toggle(controls);
}

void MainManager::AdMenu() {
    click();
    toggle(adMenuOpen);
}

void MainManager::SoundControl() {
    // The visible button decides the direction, not the stored value: if SoundBtnOn is showing,
    // the setting becomes -1, otherwise 1.
    PreferenceStore& prefs = preferences(engine());
    // Only the setting and the buttons change here; soundControl makes it audible.
    if (SoundBtnOn->activeInHierarchy()) {
        prefs.setInt(progress::keys::sound, -1);
        SoundBtnOn->setActive(false);
        SoundBtnOff->setActive(true);
    } else {
        prefs.setInt(progress::keys::sound, 1);
        SoundBtnOn->setActive(true);
        SoundBtnOff->setActive(false);
    }
}

void MainManager::RateUs() { openStorePage(engine()); }

void MainManager::Exit() { quitApplication(engine()); }

void MainManager::ChapterIndex() {
    // An index that matches no panel, such as -1 or one past the end, hides them all.
    chapterSelectionIndex = preferences(engine()).getInt(progress::keys::chapters, 0);
    for (size_t i = 0; i < chapters.size(); ++i)
        chapters[i]->setActive(static_cast<int>(i) == chapterSelectionIndex);
}

void MainManager::ShowChapterPanel() { ChapterSelectionPanel->setActive(true); }

// Not a coroutine itself: it passes on the members as they are at the call and returns the shared
// sequence for startSequence to run.
Sequence MainManager::LoadLevelAsyc(int LevelIndex) {
    return loadingSequence(engine(), loadingScreen, loadingBar, LevelIndex);
}

void MainManager::click() { aSource->playOneShot(ac); }

// activeInHierarchy counts the parents too, so a panel under a hidden parent reads as closed and
// is set active.
void MainManager::toggle(GameObject* panel) { panel->setActive(!panel->activeInHierarchy()); }

void MainManager::describe(TypeBuilder<MainManager>& t) {
    // required marks the fields that start and update use without a null check, and needs lists
    // those an operation uses that way. An operation that comes to use another such field needs it
    // added to its list.
    t.field("loadingScreen", &MainManager::loadingScreen).required()
        .field("aSource", &MainManager::aSource)
        .field("ac", &MainManager::ac)
        .field("inAppMenu", &MainManager::inAppMenu)
        .field("controls", &MainManager::controls)
        .field("adMenuOpen", &MainManager::adMenuOpen)
        .field("chapterSelectionIndex", &MainManager::chapterSelectionIndex)
        .field("chapters", &MainManager::chapters).required()
        .field("SoundBtnOn", &MainManager::SoundBtnOn)
        .field("SoundBtnOff", &MainManager::SoundBtnOff)
        .field("loadingBar", &MainManager::loadingBar)
        .field("cashText", &MainManager::cashText)
        .field("ChapterSelectionPanel", &MainManager::ChapterSelectionPanel)
        .op("LevelSelection", &MainManager::LevelSelection).needs({"loadingScreen", "loadingBar"})
        .op("SceneIndex", &MainManager::SceneIndex).needs({"aSource", "loadingScreen", "loadingBar"})
        .op("InAppMenu", &MainManager::InAppMenu).needs({"aSource", "inAppMenu"})
        .op("Controls", &MainManager::Controls).needs({"aSource", "controls"})
        .op("AdMenu", &MainManager::AdMenu).needs({"aSource", "adMenuOpen"})
        .op("SoundControl", &MainManager::SoundControl).needs({"SoundBtnOn", "SoundBtnOff"})
        .op("RateUs", &MainManager::RateUs)
        .op("Exit", &MainManager::Exit)
        .op("ChapterIndex", &MainManager::ChapterIndex)
        .op("ShowChapterPanel", &MainManager::ShowChapterPanel).needs({"ChapterSelectionPanel"});
}

} // namespace sf
