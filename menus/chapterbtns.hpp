#pragma once
// The chapter browser: one chapter panel at a time, starting on the chapter the player
// has progressed to, stepped with two arrow buttons. The chapter on show is stored in
// "Chapters" every frame; the menu and the level scenes take the chapter from there.
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class Chapterbtns : public Component {
    SF_COMPONENT(Chapterbtns)
public:
    std::vector<GameObject*> chapters;

    void start() override;
    void update() override;
    // Next chapter, stopping at the last one.
    void BtnLeft();
    // Previous chapter, stopping at the first one.
    void BtnRight();

    static void describe(TypeBuilder<Chapterbtns>& t);

private:
    int currentChapter = 0;
    int Chapter1levelReached = 0, Chapter2levelReached = 0;
};

} // namespace sf
