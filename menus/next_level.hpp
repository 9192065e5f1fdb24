#pragma once
// Ends and pauses a level: the complete screen's next button pays the chapter's reward,
// records progress and loads what comes next; restart, menu and pause are the other
// buttons of the level's end and pause screens. All coins and unlocks earned by playing
// are written here and only here.
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class NextLevel : public Component {
    SF_COMPONENT(NextLevel)
public:
    GameObject* loadingScreen = nullptr;
    Image* loadingBar = nullptr;
    GameObject* pauseMenu = nullptr;
    // Despite the names: the level index selected in each chapter, read at start. The
    // current chapter's value is the level being played.
    int Chapter1levelReached = 1, Chapter2levelReached = 1, Chapter3levelReached = 1;
    // Coins paid for finishing a level of chapter 1, 2, 3.
    static constexpr int reward[3] = {60, 70, 80};
    Text* rewardText = nullptr;

    void start() override;

    void next();
    void Restart();
    void Menu();
    void PauseMenu();
    // The loading sequence for scene `LevelIndex`; start it on this component.
    Sequence LoadLevelAsyc(int LevelIndex);

    static void describe(TypeBuilder<NextLevel>& t);

private:
    int currentChapter = 0;
};

} // namespace sf
