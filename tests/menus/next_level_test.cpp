// The level's end and pause screens: rewards, unlocks, which scene comes next, the
// loading bar, and pausing.
#include <climits>

#include "menus/next_level.hpp"
#include "platform/core/log.hpp"
#include "tests/menus/menu_fixture.hpp"

using namespace sf;

namespace {

// Opens the level-end host scene under build index 2, the index of the level itself. The marker
// scene a load leads to can have the same index, so tests that must tell the two apart compare
// scene names.
class LevelEnd : public test::MenuTest {
protected:
    // Opens the level-end screens with these keys stored (-1: absent).
    void openLevelEnd(int chapters, int selected, int reached, int cash) {
        // Since -1 deletes the key, no case can store -1 itself.
        auto set = [&](const char* key, int v) { v == -1 ? prefs.deleteKey(key) : prefs.setInt(key, v); };
        // Coins and unlocks written by an earlier case would otherwise carry over into the next.
        clearPrefs();
        // An index outside 0 to 2 has no keys of its own. With chapters = 3 the store holds
        // Chapters = 3, while the selected and reached values go under chapter 1's keys.
        const int chapter = chapters >= 0 && chapters < 3 ? chapters : 0;
        set("Chapters", chapters);
        set(kSelected[chapter], selected);
        set(kReached[chapter], reached);
        set("cash", cash);
        // The keys are stored first, so whatever the scene reads at its start sees them.
        open(test::menuFixture("level_end_host.json"), 2);
        frames();
    }
    NextLevel& nextLevel() { return component<NextLevel>("LevelEnd"); }
    Image& bar() { return component<Image>("LevelEnd/LoadingScreen/Bar"); }

    static constexpr const char* kSelected[] = {"Chapter1SelectedLevel", "Chapter2SelectedLevel", "Chapter3SelectedLevel"};
    static constexpr const char* kReached[] = {"levelReached1", "levelReached2", "levelReached3"};
};

TEST_F(LevelEnd, NextPaysAdvancesUnlocksFromTheFurthestLevelAndLoadsWhatFollows) {
    struct Case {
        const char* what;
        int chapter, selected, reached, cash; // stored before; -1: absent
        int cashAfter, selectedAfter, reachedAfter, scene;
    };
    // Chapters 0, 1 and 2 pay 60, 70 and 80. An unlock adds one to the stored furthest level, not
    // to the selected one: selected 6 with 5 stored gives 6. Selected 1 with 3 stored is a replay
    // and changes nothing. A missing selected key becomes 1 after the press, yet counts as index 1
    // for the unlock, so 1 rises to 2 and 2 stays. Selected 4 or more goes to scene 1.
    const Case cases[] = {
        {"fresh game, chapter 1 level index 0", 0, 0, -1, -1, 60, 1, 1, 2},
        {"index 3 first time opens chapter 2", 0, 3, 3, 60, 120, 4, 4, 2},
        {"index 4 leads to the after-chapter scene", 0, 4, 4, 0, 60, 5, 5, 1},
        {"past the chapter's last mission", 0, 6, 5, 0, 60, 7, 6, 1},
        {"replay in chapter 2 unlocks nothing", 1, 1, 3, 10, 80, 2, 3, 2},
        {"chapter 3 pays 80", 2, 0, 0, 0, 80, 1, 1, 2},
        {"missing selected key counts as index 1", 0, -1, 1, 0, 60, 1, 2, 2},
        {"missing selected key, furthest level 2", 0, -1, 2, 0, 60, 1, 2, 2},
        {"coins stop at the 32-bit limit", 0, 0, 0, INT_MAX - 10, INT_MAX, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openLevelEnd(c.chapter, c.selected, c.reached, c.cash);
        // The ad service lives through all cases of a test, so ads are counted as a difference.
        const int ads = adsShown();
        object("LevelEnd/CompleteScreen").setActive(true); // as the mission state shows it
        click("LevelEnd/CompleteScreen/Next");
        EXPECT_EQ(adsShown(), ads + 1);
        EXPECT_EQ(pref("cash"), c.cashAfter);
        EXPECT_EQ(pref(kSelected[c.chapter]), c.selectedAfter);
        EXPECT_EQ(pref(kReached[c.chapter]), c.reachedAfter);
        // openLevelEnd() stored only this chapter's key, so another chapter's key can only be
        // there if the press wrote it.
        for (int other = 0; other < 3; ++other) {
            EXPECT_TRUE(other == c.chapter || !prefs.hasKey(kReached[other])) << kReached[other];
        }
        EXPECT_TRUE(active("LevelEnd/LoadingScreen"));
        EXPECT_TRUE(runUntilScene(c.scene));
    }
}

TEST_F(LevelEnd, NextOutsideTheThreeChaptersOnlyShowsTheAd) {
    openLevelEnd(3, 0, 0, 100);
    prefs.setInt("Chapter1SelectedLevel", 0);
    // A copy of the whole store, so the comparison below catches any key that is added, removed or
    // changed.
    const auto before = prefs.values();
    nextLevel().next();
    EXPECT_EQ(adsShown(), 1);
    EXPECT_EQ(prefs.values(), before);
    // No loading sequence may have started; the frames that follow confirm that the scene stays.
    EXPECT_EQ(nextLevel().sequenceCount("LoadLevelAsyc"), 0);
    frames(5);
    EXPECT_EQ(engine.scene().buildIndex(), 2);
}

TEST_F(LevelEnd, RestartAndMenuPayNothing) {
    const std::pair<const char*, int> buttons[] = {{"LevelEnd/CompleteScreen/Restart", 2},
                                                   {"LevelEnd/CompleteScreen/Menu", 0},
                                                   {"LevelEnd/FailedScreen/Restart", 2},
                                                   {"LevelEnd/FailedScreen/Menu", 0}};
    for (auto [button, scene] : buttons) {
        SCOPED_TRACE(button);
        openLevelEnd(0, 2, 2, 300);
        // The screen that holds the button is the button's parent, so the same line serves the
        // complete and the failed screen.
        object(button).parent()->setActive(true); // the mission state shows its screen
        const auto before = prefs.values();
        const int ads = adsShown();
        click(button);
        EXPECT_EQ(adsShown(), ads + 1);
        frames(5);
        EXPECT_EQ(prefs.values(), before);
        // For Restart the build index is 2 before and after, so the name is what shows that a new
        // scene was loaded.
        EXPECT_EQ(engine.scene().name(), "Marker");
        EXPECT_EQ(engine.scene().buildIndex(), scene);
    }
}

TEST_F(LevelEnd, RewardTextNamesTheChaptersCoins) {
    // Chapter 7 stands for an index outside the three, where the text must be empty.
    const std::pair<int, const char*> cases[] = {{0, "60"}, {1, "70"}, {2, "80"}, {7, ""}};
    for (auto [chapter, shown] : cases) {
        SCOPED_TRACE(chapter);
        openLevelEnd(chapter, 0, 0, 0);
        EXPECT_EQ(component<Text>("LevelEnd/CompleteScreen/Reward").text, shown);
    }
}

TEST_F(LevelEnd, PauseStopsTheClockAndEveryPressShowsAnAd) {
    openLevelEnd(0, 0, 0, 0);
    EXPECT_FALSE(active("LevelEnd/PauseMenu"));
    click("LevelEnd/PauseButton");
    EXPECT_TRUE(active("LevelEnd/PauseMenu"));
    EXPECT_EQ(engine.time().timeScale, 0);
    const double frozen = engine.time().time;
    frames(10);
    EXPECT_EQ(engine.time().time, frozen);
    click("LevelEnd/PauseMenu/Resume");
    EXPECT_FALSE(active("LevelEnd/PauseMenu"));
    EXPECT_EQ(engine.time().timeScale, 1);
    // One ad for the pause and one for the resume.
    EXPECT_EQ(adsShown(), 2);
}

TEST_F(LevelEnd, LoadingBarShowsProgressOverNineTenthsWhileTheClockStands) {
    openLevelEnd(0, 0, 0, 0);
    // Loading must go on without game time, or the player would be stuck on the complete screen.
    engine.time().timeScale = 0; // the complete screen has stopped the clock
    nextLevel().next();
    // The first check runs inside the press: nothing loaded yet, an empty bar.
    EXPECT_EQ(bar().fillAmount(), 0);
    std::vector<float> fills; // after each frame the level scene still runs
    // Ends on the scene's name because both scenes have index 2. The limit of 20 keeps a load that
    // never finishes from hanging the test.
    while (engine.scene().name() == "LevelEndHost" && fills.size() < 20) {
        fills.push_back(bar().fillAmount());
        frames();
    }
    fills.erase(fills.begin()); // the value set inside the press
    // Stops the test here if there are too few values, since front() and back() need a filled
    // vector.
    ASSERT_GE(fills.size(), 2u);
    // The loader reports 0.1 after reading the file and 0.8 once this one-object scene is
    // built (0.9, the bar's full mark, comes in the frame of the switch).
    EXPECT_EQ(fills.size(), 2u);
    // Progress is divided by 0.9, so 0.1 fills about 0.111 of the bar and 0.8 about 0.889.
    EXPECT_NEAR(fills.front(), 0.1f / 0.9f, 1e-5);
    EXPECT_NEAR(fills.back(), 0.8f / 0.9f, 1e-5);
    EXPECT_EQ(engine.scene().buildIndex(), 2); // the level again, a new instance
    EXPECT_EQ(engine.scene().name(), "Marker");
}

TEST_F(LevelEnd, FailedLoadEndsTheLoadingSequence) {
    // Replaces the marker registered for index 2. The host scene is not affected, because open()
    // loads it by its file name.
    engine.registerScene(2, test::menuFixture("broken.json"));
    openLevelEnd(0, 0, 0, 0);
    ScopedLogCapture log;
    nextLevel().Restart();
    frames(5);
    EXPECT_FALSE(log.lines().empty());
    // The sequence must end although the new scene never comes, and the level-end scene keeps
    // running.
    EXPECT_EQ(nextLevel().sequenceCount("LoadLevelAsyc"), 0);
    EXPECT_EQ(engine.scene().name(), "LevelEndHost");
}

} // namespace

namespace sf {
namespace {

// After a chapter's fifth level: the coins its levels paid, and a button on to the next
// chapter's first level through the keys the chapter browser and a level button write.
class ChapterEndScreen : public test::MenuTest {};

TEST_F(ChapterEndScreen, ShowsTheChaptersCoinsAndGoesOnToTheNextChaptersFirstLevel) {
    prefs.setInt("Chapters", 0);
    prefs.setInt("levelReached1", 5);
    // An old choice in chapter 2, there to show that the button overwrites it with 0.
    prefs.setInt("Chapter2SelectedLevel", 3);
    prefs.setInt("cash", 420);
    open(test::contentScene("after_chapter.json"), 1);
    frames();
    // Five levels at 60 coins make 300. The sum is only reported: the balance shown below is still
    // the stored 420.
    EXPECT_EQ(component<Text>("AfterChapter/Earned").text, "+300 coins from chapter 1");
    EXPECT_EQ(component<Text>("AfterChapter/Coins/CashText").text, "420");
    ASSERT_TRUE(active("AfterChapter/NextChapterButton"));
    click("AfterChapter/NextChapterButton");
    EXPECT_EQ(pref("Chapters"), 1);
    EXPECT_EQ(pref("Chapter2SelectedLevel"), 0);
    EXPECT_TRUE(runUntilScene(2, 200));
}

TEST_F(ChapterEndScreen, AfterTheLastChapterThereIsNoNextOne) {
    prefs.setInt("Chapters", 2);
    open(test::contentScene("after_chapter.json"), 1);
    frames();
    // Chapter 3 pays 80 a level, so its five levels make 400.
    EXPECT_EQ(component<Text>("AfterChapter/Earned").text, "+400 coins from chapter 3");
    EXPECT_FALSE(active("AfterChapter/NextChapterButton"));
    EXPECT_TRUE(active("AfterChapter/MenuButton"));
}

} // namespace
} // namespace sf
