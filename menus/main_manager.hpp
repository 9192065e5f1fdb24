#pragma once
// Controller of the menu scene: coin balance, chapter panels, level choice and loading,
// the in-app, controls and ad panels, sound, rating and quitting. Its operations are the
// handlers of the menu's buttons; level buttons pass their level index.
#include <vector>

#include "platform/core/audio_models.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class MainManager : public Component {
    SF_COMPONENT(MainManager)
public:
    GameObject* loadingScreen = nullptr;
    AudioSource* aSource = nullptr;
    AudioClip* ac = nullptr;
    GameObject* inAppMenu = nullptr;
    GameObject* controls = nullptr;
    GameObject* adMenuOpen = nullptr;
    int chapterSelectionIndex = 0;
    std::vector<GameObject*> chapters;
    GameObject* SoundBtnOn = nullptr;
    GameObject* SoundBtnOff = nullptr;
    Image* loadingBar = nullptr;
    Text* cashText = nullptr; // may be missing
    GameObject* ChapterSelectionPanel = nullptr;

    void start() override;
    void update() override;

    void LevelSelection(int selectedNo);
    void SceneIndex(int index);
    void InAppMenu();
    void Controls();
    void AdMenu();
    void SoundControl();
    void RateUs();
    void Exit();
    void ChapterIndex();
    void ShowChapterPanel();
    // The loading sequence for scene `LevelIndex`; start it on this component.
    Sequence LoadLevelAsyc(int LevelIndex);

    static void describe(TypeBuilder<MainManager>& t);

private:
    void click();
    static void toggle(GameObject* panel);
};

} // namespace sf
