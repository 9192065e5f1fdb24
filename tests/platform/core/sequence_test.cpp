/*
 * Runs sequences, which are coroutines owned by a component, through engine frames of 0.1 s and
 * compares the strings they push with the expected order. startSequence runs the body at once up
 * to its first co_await; frames then resume it when its wait is over. The fixture owns the list of
 * events, so it can still be read after the component that wrote to it is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"

using namespace sf;

namespace {

class Blinker : public Component {
    SF_COMPONENT(Blinker)
public:
    std::vector<std::string> ownEvents;
    std::vector<std::string>* out = &ownEvents; // outlives the component when a test destroys it
    int scheduled = 0;

    Sequence Blink(std::string tag, double wait) {
        out->push_back(tag + " begin");
        co_await WaitSeconds{wait};
        out->push_back(tag + " end");
    }
    Sequence EveryFrame(int frames) {
        for (int i = 0; i < frames; ++i) {
            out->push_back("frame " + std::to_string(time().frameCount));
            co_await NextFrame{};
        }
    }
    Sequence StopsItself() {
        out->push_back("before");
        // Stopping does not cut the running code short: it goes on to the next co_await and is
        // never resumed from there.
        stopSequence("self");
        co_await NextFrame{};
        out->push_back("after"); // never reached
    }
    void Scheduled() { ++scheduled; }
    static void describe(TypeBuilder<Blinker>&) {}
};

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::global().add<Blinker>();
        obj = engine.createObject("O");
        b = obj->addComponent<Blinker>();
        b->out = &events;
    }
    void run(int frames) {
        // One frame is 0.1 s of game time at time scale 1, so ten of them make a second.
        for (int i = 0; i < frames; ++i) engine.frame(0.1f);
    }
    Engine engine;
    GameObject* obj = nullptr;
    Blinker* b = nullptr;
    std::vector<std::string> events;
};

TEST_F(Sequences, RunAtOnceUpToTheFirstWaitThenResumeOnGameTime) {
    b->startSequence("Blink", b->Blink("x", 0.5));
    EXPECT_EQ(events, (std::vector<std::string>{"x begin"}));
    run(4); // 0.4 s
    EXPECT_EQ(events.size(), 1u);
    run(1); // 0.5 s
    EXPECT_EQ(events.back(), "x end");
    EXPECT_EQ(b->sequenceCount("Blink"), 0);
}

TEST_F(Sequences, SeveralPerNameAndStopByNameStopsAllOfThem) {
    b->startSequence("Blink", b->Blink("a", 1));
    b->startSequence("Blink", b->Blink("b", 1));
    b->startSequence("Other", b->Blink("c", 1));
    EXPECT_EQ(b->sequenceCount("Blink"), 2);
    b->stopSequence("Blink");
    // 1.1 s, past the one second waits; only "c", started under the other name, is left to finish.
    run(11);
    EXPECT_EQ(events, (std::vector<std::string>{"a begin", "b begin", "c begin", "c end"}));
}

TEST_F(Sequences, GameTimeWaitsStandStillAtTimeScaleZero) {
    b->startSequence("Blink", b->Blink("x", 0.5));
    engine.time().timeScale = 0;
    // Ten seconds of frames, twenty times the wait, yet none of it counts as game time.
    run(100);
    EXPECT_EQ(events.size(), 1u);
    engine.time().timeScale = 1;
    run(5);
    EXPECT_EQ(events.back(), "x end");
}

TEST_F(Sequences, EndWithTheirObjectWhenHiddenOrDestroyed) {
    b->startSequence("Blink", b->Blink("hidden", 0.2));
    obj->setActive(false);
    // Showing the object again does not bring back the sequence that hiding it ended.
    obj->setActive(true);
    run(5);
    EXPECT_EQ(events, (std::vector<std::string>{"hidden begin"}));
    // A hidden object cannot start one either.
    obj->setActive(false);
    b->startSequence("Blink", b->Blink("never", 0.2));
    obj->setActive(true);
    b->startSequence("Blink", b->Blink("gone", 0.2));
    engine.destroy(obj);
    run(5);
    EXPECT_EQ(events, (std::vector<std::string>{"hidden begin", "gone begin"}));
}

TEST_F(Sequences, FrameWaitsResumeOncePerFrameAndASequenceMayStopItself) {
    // Moves the count to 1 first, because the sequence writes its first entry inside startSequence
    // and not in the next frame.
    engine.frame(0.1f); // frame 1
    b->startSequence("F", b->EveryFrame(3));
    run(3);
    EXPECT_EQ(events, (std::vector<std::string>{"frame 1", "frame 2", "frame 3"}));
    events.clear();
    b->startSequence("self", b->StopsItself());
    run(2);
    EXPECT_EQ(events, (std::vector<std::string>{"before"}));
    EXPECT_EQ(b->sequenceCount("self"), 0);
}

TEST_F(Sequences, InvokeRunsAnOperationAfterGameTimeOnce) {
    b->invoke(&Blinker::Scheduled, 2.0f);
    // 1.9 s, one frame short of the delay; the frames at scale 0 add nothing, so the single frame
    // after them completes the 2 s.
    run(19);
    EXPECT_EQ(b->scheduled, 0);
    engine.time().timeScale = 0;
    run(30);
    EXPECT_EQ(b->scheduled, 0);
    engine.time().timeScale = 1;
    run(1);
    EXPECT_EQ(b->scheduled, 1);
    run(30);
    EXPECT_EQ(b->scheduled, 1);
}

} // namespace
