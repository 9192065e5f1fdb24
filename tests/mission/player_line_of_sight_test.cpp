#include <gtest/gtest.h>

#include "mission/player_line_of_sight.hpp"
#include "mission_world.hpp"
#include "platform/core/log.hpp"
#include "platform/core/render_models.hpp"

using namespace sf;

namespace {

// A camera at the origin looking along +Z and a watched box.
class LineOfSight : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* camObj = w.e.createObject("Eye");
        Camera* cam = camObj->addComponent<Camera>();
        target = w.e.createObject("Crate");
        target->addComponent<BoxCollider>();
        sight = w.e.createObject("Watcher")->addComponent<PlayerLineOfSight>();
        sight->anObject = target;
        sight->cam = cam;
    }
    // The lines of one frame.
    std::vector<std::string> frameAt(Vec3 position) {
        target->setPosition(position);
        ScopedLogCapture log;
        w.frames(1);
        return log.lines();
    }
    missiontest::MissionWorld w;
    GameObject* target = nullptr;
    PlayerLineOfSight* sight = nullptr;
};

TEST_F(LineOfSight, ReportsTheWatchedObjectInAndOutOfView) {
    const std::vector<std::string> seen{"Crate has been detected!"};
    const std::vector<std::string> unseen{"Nothing has been detected"};
    EXPECT_EQ(frameAt({0, 0, 10}), seen);
    EXPECT_TRUE(sight->isSeen);
    EXPECT_EQ(frameAt({0, 0, -10}), unseen); // behind the camera
    EXPECT_FALSE(sight->isSeen);
    EXPECT_EQ(frameAt({60, 0, 10}), unseen); // far off to the side
    EXPECT_EQ(frameAt({0, 0, 2000}), unseen); // beyond the far plane
    EXPECT_EQ(frameAt({10.5f, 0, 10}), seen); // cutting the edge of the view
}

TEST_F(LineOfSight, AWallInBetweenDoesNotHideIt) {
    GameObject* wall = w.e.createObject("Wall");
    wall->setPosition({0, 0, 5});
    wall->addComponent<BoxCollider>()->size = {20, 10, 0.5f};
    EXPECT_EQ(frameAt({0, 0, 10}), std::vector<std::string>{"Crate has been detected!"});
}

TEST_F(LineOfSight, SkipsTheFrameWhenTheObjectHasNoCollider) {
    frameAt({0, 0, 10});
    w.e.destroy(target->getComponent<BoxCollider>());
    w.frames(1);
    EXPECT_TRUE(frameAt({0, 0, -10}).empty());
    EXPECT_TRUE(sight->isSeen); // unchanged from the last tested frame
    EXPECT_EQ(sight->anObjCollider, nullptr);
}

} // namespace
