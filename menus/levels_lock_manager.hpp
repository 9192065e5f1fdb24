#pragma once
// Locks the level buttons beyond the player's progress, hides the lock icon of each
// open chapter and highlights the next level to play; every tile shows whether it was
// played, is next or is locked (with a lock on it).
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class LevelsLockManager : public Component {
    SF_COMPONENT(LevelsLockManager)
public:
    std::vector<Button*> Chapter1Levels, Chapter2Levels, Chapter3Levels;
    Image* lock1 = nullptr; // chapter 2's lock icon
    Image* lock2 = nullptr; // chapter 3's lock icon
    int Chapter1levelReached = 0, Chapter2levelReached = 0, Chapter3levelReached = 0;

    void start() override;
    // Progress reset: forgets the unlocked levels; shows the next time the scene starts.
    void Delete();

    static void describe(TypeBuilder<LevelsLockManager>& t);

    static constexpr Color playedColor{0.38f, 0.68f, 0.42f, 1.0f};
    static constexpr Color nextColor{1.0f, 0.82f, 0.28f, 1.0f};
    static constexpr Color lockedColor{0.32f, 0.33f, 0.36f, 1.0f};

private:
    static void lockBeyond(const std::vector<Button*>& levels, int reached, bool chapterOpen);
};

} // namespace sf
