#pragma once
// The live view behind the main menu: the place of the chapter last played (its setting with
// sun, sky, fog and sound bed, and its scenery) is built when the menu starts, and the
// camera on this object drifts slowly round it, looking in at the middle. Chapters without a
// place of their own (or a stored chapter out of range) show the first chapter's.
#include <string>
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class MenuBackdrop : public Component {
    SF_COMPONENT(MenuBackdrop)
public:
    std::vector<std::string> settings;   // prefab of each chapter's setting, index 0 = chapter 1
    std::vector<std::string> sceneries;  // prefab of each chapter's scenery
    Vec3 centre{0, 0, 8};                // what the camera circles, in the chapter's metres
    float radius = 30;
    float height = 8;
    float lookHeight = 3;                // the height of the point looked at, over the centre
    float startAngle = 200;              // degrees about +Y, 0 = south of the centre (-Z)
    float degreesPerSecond = 2.5f;
    float shadowDistance = 0;            // how far the place's sun casts shadows; 0 = none

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<MenuBackdrop>& t);

    // The chapter whose place is shown (0-based), once started.
    int chapter() const { return chapter_; }

private:
    void place(float seconds);
    int chapter_ = -1;
    double startTime_ = 0;
};

} // namespace sf
