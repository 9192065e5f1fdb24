#pragma once
// Shows the chosen chapter's content root and the chosen mission's root, hides the rest.
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class LevelManager : public Component {
    SF_COMPONENT(LevelManager)
public:
    std::vector<GameObject*> gameChapters;
    std::vector<GameObject*> Chapter1Mission;
    std::vector<GameObject*> Chapter2Mission;
    std::vector<GameObject*> Chapter3Mission;

    void start() override;
    static void describe(TypeBuilder<LevelManager>& t);

private:
    int Chapter1currentMission = 0;
    int Chapter2currentMission = 0;
    int Chapter3currentMission = 0;
    int CurrentChapter = 0;
};

} // namespace sf
