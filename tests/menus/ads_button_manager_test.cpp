// The ads button's picture cycle: four pictures, four seconds of game time each.
#include "menus/ads_button_manager.hpp"
#include "tests/menus/menu_fixture.hpp"

using namespace sf;

namespace {

class AdsButton : public test::MenuTest {
protected:
    void SetUp() override {
        open(test::menuFixture("ads_button.json"), 0);
        frames();
    }
    AdsButtonManager& manager() { return component<AdsButtonManager>("AdsButton"); }
    float timer() { return readField(manager(), "timer").get<float>(); }
    std::string picture() { return component<Image>("AdsButton").sprite->name; }
    // Sets the timer and runs a frame in which no game time passes.
    void at(float seconds) {
        setField(manager(), "timer", seconds);
        engine.frame(0);
    }
};

TEST_F(AdsButton, PictureFollowsTheTimerAndTheCycleRestartsAfterSixteenSeconds) {
    struct Case {
        float timer;
        const char* picture;
        float timerAfter;
    };
    const Case cases[] = {
        {0, "ui/ads1", 0},           {3.99f, "ui/ads1", 3.99f},  {4, "ui/ads2", 4},
        {11.99f, "ui/ads3", 11.99f}, {12, "ui/ads4", 12},        {15.99f, "ui/ads4", 15.99f},
        {16, "ui/ads4", 16}, // exactly 16: no picture chosen, timer kept
        {16.5f, "ui/ads4", 0},       {0, "ui/ads1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        at(c.timer);
        EXPECT_EQ(picture(), c.picture);
        EXPECT_FLOAT_EQ(timer(), c.timerAfter);
    }
}

TEST_F(AdsButton, StoppedClockStopsThePictures) {
    at(3.9f);
    engine.time().timeScale = 0;
    frames(60);
    EXPECT_FLOAT_EQ(timer(), 3.9f);
    EXPECT_EQ(picture(), "ui/ads1");
    engine.time().timeScale = 1;
    frames(12);
    EXPECT_EQ(picture(), "ui/ads2");
}

} // namespace
