#pragma once
// The screen after a chapter's fifth level: the coins the chapter's levels paid, and a
// button that goes on to the next chapter's first level the way the chapter browser and
// its first level button would ("Chapters" set to the next chapter, then level 1 chosen).
// After the last chapter there is no next one, and the button is hidden.
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class MainManager;

class ChapterEnd : public Component {
    SF_COMPONENT(ChapterEnd)
public:
    Text* earnedText = nullptr;
    Text* messageText = nullptr;
    GameObject* nextChapterButton = nullptr;
    MainManager* manager = nullptr;

    void start() override;
    void NextChapter();
    static void describe(TypeBuilder<ChapterEnd>& t);

private:
    int chapter_ = 0;
};

} // namespace sf
