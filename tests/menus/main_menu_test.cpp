// The menu scene as the player meets it: coins, level locks, the chapter browser, level
// choice and loading, panels and sound.
#include "menus/levels_lock_manager.hpp"
#include "menus/main_manager.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/log.hpp"
#include "tests/menus/menu_fixture.hpp"

using namespace sf;

namespace {

const std::string kSelection = "Menu/ChapterSelection";
// Chapters count from 1 and levels from 0, while the buttons are named from 1, so levelButton(2,
// 0) is the path that ends in Chapter2/Level1.
std::string levelButton(int chapter, int level) {
    return kSelection + "/Chapters/Chapter" + std::to_string(chapter) + "/Level" + std::to_string(level + 1);
}

class MainMenu : public test::MenuTest {
protected:
    // The menu as the player sees it after pressing play.
    void openMenu() {
        // Each call loads the scene anew but leaves the preferences alone, so a test can change a
        // stored value and call this again to see what the menu makes of it.
        open(test::contentScene("menu.json"), 0);
        frames();
        click("Menu/PlayButton");
        frames();
    }
    // Looked up on every call because openMenu() replaces the running scene, and a reference kept
    // from before belongs to the old one.
    MainManager& manager() { return component<MainManager>("Menu"); }
    bool playable(int chapter, int level) { return component<Button>(levelButton(chapter, level)).interactable; }
    // A button counts as highlighted while its animator is enabled. The pointer is used unchecked,
    // so each level button asked about must have an animator.
    bool highlighted(int chapter, int level) {
        return component<Button>(levelButton(chapter, level)).animator()->enabled();
    }
    bool lockShown(int chapter) {
        return component<Image>(kSelection + "/Chapters/Chapter" + std::to_string(chapter) + "/Lock").enabled();
    }
    // Positions 0-4 of a chapter that are playable, and the highlighted one (-1: none).
    std::pair<int, int> offer(int chapter) {
        // The first number is a count and does not say which buttons are open: {1, 0} means one
        // playable button and a highlight on position 0. Where the position matters, a test asks
        // playable() as well.
        int open = 0, lit = -1;
        for (int i = 0; i < 5; ++i) {
            open += playable(chapter, i);
            if (highlighted(chapter, i)) {
                // At most one button in a chapter may be lit. With two, the test fails here and
                // the later position is the one returned.
                EXPECT_EQ(lit, -1) << "two highlighted buttons in chapter " << chapter;
                lit = i;
            }
        }
        return {open, lit};
    }
};

TEST_F(MainMenu, FreshGameOffersOnlyTheFirstLevel) {
    // Stopped before the menu opens, so that the check for 1 below proves the menu starts the
    // clock again.
    engine.time().timeScale = 0; // a level left at the complete screen
    openMenu();
    EXPECT_EQ(component<Text>("Menu/Coins/CashText").text, "0");
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(active("Menu/LoadingScreen"));
    EXPECT_EQ(offer(1), std::make_pair(1, 0));
    EXPECT_TRUE(playable(1, 0));
    EXPECT_EQ(offer(2), std::make_pair(0, -1));
    EXPECT_EQ(offer(3), std::make_pair(0, -1));
    EXPECT_TRUE(lockShown(2));
    EXPECT_TRUE(lockShown(3));
    // pref() returns -999 for a missing key, so a 0 here is a value the menu has stored.
    EXPECT_EQ(pref("Chapters"), 0);
    EXPECT_TRUE(active("Menu/SoundOn"));
    EXPECT_FALSE(active("Menu/SoundOff"));
    EXPECT_EQ(engine.listenerVolume, 1);
}

TEST_F(MainMenu, ProgressOpensChaptersAndTheBrowserStartsOneLater) {
    struct Case {
        int reached1, reached2; // -1: absent
        bool lock2Gone, lock3Gone;
        std::pair<int, int> ch1, ch2, ch3; // playable count, highlighted position
        int startChapter;
    };
    // Chapter 2 opens once levelReached1 is 4, when all five levels of chapter 1 are playable and
    // the fifth is lit. The browser moves on only at 5: row one starts at index 0 and row two at
    // index 1. Chapter 3 follows levelReached2 in the same way, so 5 and 5 start the browser at
    // index 2.
    const Case cases[] = {
        {4, -1, true, false, {5, 4}, {1, 0}, {0, -1}, 0},
        {5, -1, true, false, {5, -1}, {1, 0}, {0, -1}, 1},
        {5, 4, true, true, {5, -1}, {5, 4}, {1, 0}, 1},
        {5, 5, true, true, {5, -1}, {5, -1}, {1, 0}, 2},
        // A stored chapter-2 value counts even while chapter 1 is unfinished, but lights nothing.
        {3, 4, false, true, {4, 3}, {5, -1}, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("levelReached1=" + std::to_string(c.reached1) + " levelReached2=" + std::to_string(c.reached2));
        // The cases share one store, so an absent key has to be deleted; otherwise a value from an
        // earlier row would still count.
        prefs.setInt("levelReached1", c.reached1);
        if (c.reached2 >= 0) prefs.setInt("levelReached2", c.reached2);
        else prefs.deleteKey("levelReached2");
        openMenu();
        EXPECT_EQ(!lockShown(2), c.lock2Gone);
        EXPECT_EQ(!lockShown(3), c.lock3Gone);
        EXPECT_EQ(offer(1), c.ch1);
        EXPECT_EQ(offer(2), c.ch2);
        EXPECT_EQ(offer(3), c.ch3);
        EXPECT_EQ(pref("Chapters"), c.startChapter);
        frames();
        // The manager's index and the stored key must agree. Both count from 0 while the titles
        // count from 1, so index 1 shows Chapter2Title and hides the other two.
        EXPECT_EQ(manager().chapterSelectionIndex, c.startChapter);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(active(kSelection + "/ChapterTitles/Chapter" + std::to_string(ch + 1) + "Title"), ch == c.startChapter);
    }
}

TEST_F(MainMenu, ChapterArrowsStopAtTheEnds) {
    openMenu();
    const std::string browser = kSelection;
    click(browser + "/ArrowPrevious");
    frames();
    EXPECT_EQ(pref("Chapters"), 0);
    // Two presses reach index 2 from 0; the other two must change nothing.
    for (int i = 0; i < 4; ++i) click(browser + "/ArrowNext");
    frames();
    EXPECT_EQ(pref("Chapters"), 2); // a locked chapter may be shown; its buttons are off
    EXPECT_TRUE(active(browser + "/Chapters/Chapter3"));
    EXPECT_FALSE(active(browser + "/Chapters/Chapter1"));
    // Calls the button itself, since the fixture's click() would fail the test on the refusal that
    // is wanted here.
    EXPECT_FALSE(component<Button>(levelButton(3, 0)).click());
    // One step back from the end must give 1. Had the surplus presses been counted beyond 2, this
    // would land elsewhere.
    click(browser + "/ArrowPrevious");
    frames();
    EXPECT_EQ(pref("Chapters"), 1);
}

TEST_F(MainMenu, LevelSelectionStoresUnderTheCurrentChapterOnlyAndLoadsTheLevel) {
    struct Case {
        int chapters;
        const char* written; // nullptr: nothing stored
    };
    // Chapters holds an index from 0, so 0 writes the Chapter1 key. The values 3 and -1 lie just
    // outside the range and must write none of the three keys.
    const Case cases[] = {{0, "Chapter1SelectedLevel"}, {1, "Chapter2SelectedLevel"}, {2, "Chapter3SelectedLevel"},
                          {3, nullptr}, {-1, nullptr}};
    const char* keys[] = {"Chapter1SelectedLevel", "Chapter2SelectedLevel", "Chapter3SelectedLevel"};
    for (const Case& c : cases) {
        SCOPED_TRACE("Chapters=" + std::to_string(c.chapters));
        // Clears what the previous case stored, so that a key found afterwards was written by this
        // one.
        for (const char* k : keys) prefs.deleteKey(k);
        openMenu();
        // Set after openMenu() because opening the menu stores its own Chapters value.
        prefs.setInt("Chapters", c.chapters); // as the browser left it
        const int ads = adsShown();
        manager().LevelSelection(3);
        EXPECT_EQ(adsShown(), ads + 1);
        // Checks all three keys, so a write under the wrong chapter fails too. The null test comes
        // first because a string must not be compared with a null pointer.
        for (const char* k : keys)
            EXPECT_EQ(prefs.hasKey(k), c.written && std::string(k) == c.written) << k;
        if (c.written) {
            EXPECT_EQ(pref(c.written), 3);
        }
        // The load is expected for the two out-of-range values as well; only the stored choice is
        // left out.
        EXPECT_TRUE(active("Menu/LoadingScreen"));
        EXPECT_TRUE(runUntilScene(2));
    }
}

TEST_F(MainMenu, LevelButtonGoesThroughTheLoadingScreenToTheLevel) {
    openMenu();
    EXPECT_TRUE(active(kSelection));
    // The button passes its level counted from 0, so the first one stores 0.
    click(levelButton(1, 0));
    EXPECT_EQ(pref("Chapter1SelectedLevel"), 0);
    EXPECT_TRUE(runUntilScene(2));
}

TEST_F(MainMenu, StoreButtonLoadsTheStoreScene) {
    openMenu();
    click("Menu/StoreButton");
    EXPECT_TRUE(runUntilScene(3));
}

TEST_F(MainMenu, PanelTogglesClickAndReturnToWhereTheyWere) {
    openMenu();
    AudioClip* sound = clip("sfx/click");
    // Gives the manager a clip of the test's own, so lastOneShot can be compared by pointer to
    // show that this very sound was played.
    manager().ac = sound;
    auto& source = component<AudioSource>("Menu");
    const std::pair<const char*, const char*> panels[] = {
        {"Menu/InAppButton", "Menu/InAppMenu"}, {"Menu/ControlsButton", "Menu/ControlsPanel"}, {"Menu/AdsButton", "Menu/AdMenu"}};
    for (auto [button, panel] : panels) {
        SCOPED_TRACE(panel);
        const int before = source.oneShotCount;
        click(button);
        EXPECT_TRUE(active(panel));
        click(std::string(panel) + "/Close");
        EXPECT_FALSE(active(panel));
        // One click sound for opening the panel and one for its Close button.
        EXPECT_EQ(source.oneShotCount, before + 2);
        EXPECT_EQ(source.lastOneShot, sound);
    }
}

TEST_F(MainMenu, OnlySceneAndPanelButtonsPlayTheClick) {
    const std::pair<std::string, bool> buttons[] = {
        {"Menu/StoreButton", true},    {"Menu/InAppButton", true}, {"Menu/PlayButton", false},
        {levelButton(1, 0), false},    {"Menu/SoundOn", false},    {"Menu/RateButton", false},
        {"Menu/ExitButton", false},
    };
    for (const auto& [button, clicks] : buttons) {
        SCOPED_TRACE(button);
        // Opened anew for each button, because a press may have shown a panel or started a load.
        // The count is then read from the new scene's audio source.
        openMenu();
        const int before = component<AudioSource>("Menu").oneShotCount;
        click(button);
        EXPECT_EQ(component<AudioSource>("Menu").oneShotCount, before + (clicks ? 1 : 0));
        frames(5); // a load the button started is over before the menu opens again
    }
}

TEST_F(MainMenu, SoundButtonStoresTheSettingAndTheWidgetMakesItHeard) {
    openMenu();
    click("Menu/SoundOn");
    EXPECT_EQ(pref("sound"), -1);
    EXPECT_FALSE(active("Menu/SoundOn"));
    EXPECT_TRUE(active("Menu/SoundOff"));
    // The press stores the setting and swaps the buttons at once, but the volume is only expected
    // after a frame has run.
    frames();
    EXPECT_EQ(engine.listenerVolume, 0);
    engine.listenerVolume = 1; // something else raising it does not last
    frames();
    EXPECT_EQ(engine.listenerVolume, 0);
    click("Menu/SoundOff");
    EXPECT_EQ(pref("sound"), 1);
    EXPECT_TRUE(active("Menu/SoundOn"));
    frames();
    EXPECT_EQ(engine.listenerVolume, 1);
}

TEST_F(MainMenu, StoredSoundSettingPicksTheButtonOnlyMinusOneMutes) {
    // The setting is no plain on/off flag: 0 and 7 both show SoundOn and leave the volume at 1.
    for (int value : {0, 1, 7, -1}) {
        SCOPED_TRACE(value);
        prefs.setInt("sound", value);
        openMenu();
        EXPECT_EQ(active("Menu/SoundOn"), value != -1);
        EXPECT_EQ(active("Menu/SoundOff"), value == -1);
        EXPECT_EQ(engine.listenerVolume, value == -1 ? 0 : 1);
    }
}

TEST_F(MainMenu, PlayedNextAndLockedTilesAreToldApartAndEveryLockedTileHasALock) {
    // A stored 2 means positions 0 and 1 are played, 2 is next, and 3 and 4 are locked. It is
    // below the 4 that opens chapter 2, so that chapter's first tile is locked too.
    prefs.setInt("levelReached1", 2);
    openMenu();
    enum State { Played, Next, Locked };
    struct Case { int chapter, level; State state; };
    // Levels count from 0 here, as the saved progress does.
    const Case cases[] = {{1, 0, Played}, {1, 1, Played}, {1, 2, Next}, {1, 3, Locked}, {1, 4, Locked},
                          {2, 0, Locked}, {3, 4, Locked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(levelButton(c.chapter, c.level));
        const Color shown = component<Image>(levelButton(c.chapter, c.level)).color;
        const Color want = c.state == Played ? LevelsLockManager::playedColor
                           : c.state == Next ? LevelsLockManager::nextColor
                                             : LevelsLockManager::lockedColor;
        EXPECT_EQ(shown.r, want.r);
        EXPECT_EQ(shown.g, want.g);
        // Reads the lock's own flag, because a lock under a hidden chapter page would count as
        // inactive in the hierarchy whatever its state.
        EXPECT_EQ(object(levelButton(c.chapter, c.level) + "/Lock").activeSelf(), c.state == Locked);
    }
}

TEST_F(MainMenu, TheProgressResetIsADeveloperButton) {
    prefs.setInt("levelReached1", 3);
    openMenu();
    // active() throws when the path does not exist, so these lines also require that both objects
    // are in the scene, merely switched off.
    EXPECT_FALSE(active(kSelection + "/ResetProgress"));
    EXPECT_FALSE(active(kSelection + "/ConfirmReset"));
    EXPECT_EQ(pref("levelReached1"), 3);
}

TEST_F(MainMenu, DeleteForgetsLevelsOnlyAndShowsOnTheNextStart) {
    prefs.setInt("levelReached1", 5);
    prefs.setInt("levelReached2", 5);
    prefs.setInt("levelReached3", 2);
    prefs.setInt("cash", 120);
    prefs.setInt("weaponSelect2", 2);
    // Developer mode is on before the menu opens, unlike in the test above, where the reset button
    // stays hidden.
    app.setDeveloperMode(true);
    openMenu();
    click(kSelection + "/ResetProgress");
    EXPECT_TRUE(prefs.hasKey("levelReached1")) << "reset before the question was answered";
    ASSERT_TRUE(active(kSelection + "/ConfirmReset"));
    click(kSelection + "/ConfirmReset/No");
    EXPECT_FALSE(active(kSelection + "/ConfirmReset"));
    EXPECT_EQ(pref("levelReached1"), 5);
    click(kSelection + "/ResetProgress");
    click(kSelection + "/ConfirmReset/Yes");
    EXPECT_FALSE(prefs.hasKey("levelReached1"));
    EXPECT_FALSE(prefs.hasKey("levelReached2"));
    EXPECT_FALSE(prefs.hasKey("levelReached3"));
    EXPECT_EQ(pref("cash"), 120);
    EXPECT_EQ(pref("weaponSelect2"), 2);
    // The stored levelReached3 of 2 gave three playable levels with index 2 lit, and the open menu
    // still shows that although the key is gone.
    EXPECT_EQ(offer(3), std::make_pair(3, 2)); // not refreshed until the scene starts again
    openMenu();
    EXPECT_EQ(offer(1), std::make_pair(1, 0));
    EXPECT_EQ(offer(2), std::make_pair(0, -1));
    EXPECT_EQ(offer(3), std::make_pair(0, -1));
    EXPECT_EQ(component<Text>("Menu/Coins/CashText").text, "120");
}

TEST_F(MainMenu, MissingCoinTextIsLoggedAndTheRestWorks) {
    // Capturing starts before the scene opens, so a message logged while it starts is caught.
    ScopedLogCapture log;
    open(test::menuFixture("menu_without_cash_text.json"), 0);
    frames();
    EXPECT_TRUE(log.contains("There are no Text Assgin"));
    EXPECT_FALSE(active("Menu/LoadingScreen"));
    // Called directly to show that the manager can still change scenes after the missing text was
    // logged.
    manager().SceneIndex(3);
    EXPECT_TRUE(runUntilScene(3));
}

TEST_F(MainMenu, RateOpensTheStorePageAndExitQuits) {
    openMenu();
    ScopedLogCapture log;
    click("Menu/RateButton");
    // The package name in the address is the one the fixture gave to AppServices.
    EXPECT_TRUE(log.contains("Opening URL market://details?id=com.sablefront.test"));
    EXPECT_FALSE(engine.quitRequested());
    click("Menu/ExitButton");
    // Exit must reach both the engine and the app services. The check before the press shows that
    // Rate did not already ask to quit.
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(app.quitRequested());
}

} // namespace
