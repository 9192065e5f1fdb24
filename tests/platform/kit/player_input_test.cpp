/*
 * Checks when buttons and axes set on the engine reach the components that read them through
 * PlayerInput. Small reader components record what they see in their updates and physics steps
 * while the tests change the input between frames. A frame runs its physics steps first, then
 * samples the input, then updates, so an update sees a press at once and a step sees it one frame
 * later. A press sampled before a frame without steps has to wait for the next step and still be
 * seen just once.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/register.hpp"

using namespace sf;

namespace {

// Reads the player input from its own update and physics step; created before the
// player input, so it is updated first.
class InputReader : public Component {
    SF_COMPONENT(InputReader)
public:
    PlayerInput* inp = nullptr;
    // One entry per call. At frames of 0.02 s there is one step to each frame, so the same index
    // means the same frame in all three lists.
    std::vector<bool> updatePress, stepPress, stepHold;
    float moveY = 0;
    void update() override {
        updatePress.push_back(inp->usePress());
        moveY = inp->moveY();
    }
    void fixedUpdate() override {
        stepPress.push_back(inp->usePress());
        stepHold.push_back(inp->useHold());
    }
    static void describe(TypeBuilder<InputReader>&) {}
};

TEST(PlayerInput, ReadersSeeThisFramesButtonsWhateverTheUpdateOrder) {
    registerKitComponents();
    Engine e;
    auto* reader = e.createObject("Reader")->addComponent<InputReader>();
    // The reader has to exist before the input it points to, so the pointer is filled in
    // afterwards. Creating them the other way round would no longer test the harder update order.
    reader->inp = e.createObject("Player")->addComponent<PlayerInput>();

    e.frame(0.02f);
    e.input().setButton(inputs::use, true);
    e.input().setAxis(inputs::moveY, 1);
    e.frame(0.02f); // sampled after this frame's step
    e.frame(0.02f); // still held: a press only in the frame it went down
    e.input().setButton(inputs::use, false);
    e.frame(0.02f);
    e.frame(0.02f);

    // The update sees the press in the frame it is sampled, before the input's own update.
    EXPECT_EQ(reader->updatePress, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(reader->moveY, 1.0f);
    // A physics step runs before the frame's sample: it sees the previous frame's buttons.
    EXPECT_EQ(reader->stepPress, (std::vector<bool>{false, false, true, false, false}));
    // Counting from 0, the button is down in the samples of frames 1 and 2, so the steps of frames
    // 2 and 3 see it held. The press belongs to the first of these alone.
    EXPECT_EQ(reader->stepHold, (std::vector<bool>{false, false, true, true, false}));
    // The same state read by field name; the button has been up for two frames by now.
    EXPECT_EQ(readField(*reader->inp, "useHold"), false);
}

TEST(PlayerInput, EveryButtonMapsToItsInputName) {
    registerKitComponents();
    Engine e;
    auto* inp = e.createObject("Player")->addComponent<PlayerInput>();
    // Each row ties an input name to the method and to the field name that must report it. A
    // button with both a press and a hold has two rows.
    struct Case { std::string_view input; bool (PlayerInput::*state)() const; const char* field; } cases[] = {
        {inputs::use, &PlayerInput::usePress, "usePress"},
        {inputs::use, &PlayerInput::useHold, "useHold"},
        {inputs::fire, &PlayerInput::firePress, "firePress"},
        {inputs::fire, &PlayerInput::fireHold, "fireHold"},
        {inputs::reload, &PlayerInput::reloadPress, "reloadPress"},
        {inputs::aim, &PlayerInput::zoomPress, "zoomPress"},
        {inputs::aim, &PlayerInput::zoomHold, "zoomHold"},
        {inputs::melee, &PlayerInput::meleePress, "meleePress"},
        {inputs::grenade, &PlayerInput::grenadePress, "grenadePress"},
        {inputs::grenade, &PlayerInput::grenadeHold, "grenadeHold"},
        {inputs::fireMode, &PlayerInput::fireModePress, "fireModePress"},
        {inputs::dpadUp, &PlayerInput::xboxDpadUpPress, "xboxDpadUpPress"},
        {inputs::flashlight, &PlayerInput::flashlightPress, "flashlightPress"},
        {inputs::jump, &PlayerInput::jumpPress, "jumpPress"},
        {inputs::jump, &PlayerInput::jumpHold, "jumpHold"},
        {inputs::crouch, &PlayerInput::crouchPress, "crouchPress"},
        {inputs::crouch, &PlayerInput::crouchHold, "crouchHold"},
        {inputs::sprint, &PlayerInput::sprintHold, "sprintHold"},
        {inputs::holsterWeapon, &PlayerInput::holsterPress, "holsterPress"},
        {inputs::dropWeapon, &PlayerInput::dropPress, "dropPress"},
        {inputs::nextWeapon, &PlayerInput::selectNextPress, "selectNextPress"},
        {inputs::previousWeapon, &PlayerInput::selectPreviousPress, "selectPreviousPress"},
    };
    for (const auto& c : cases) {
        e.input().setButton(c.input, true);
        e.frame(0.02f);
        EXPECT_TRUE((inp->*c.state)()) << c.field;
        EXPECT_EQ(readField(*inp, c.field), true) << c.field;
        int others = 0;
        // Rows with the same input are left out, since a button's press and hold are rightly on
        // together. Anything else that answers means two inputs are mixed up.
        for (const auto& d : cases) others += d.input != c.input && (inp->*d.state)();
        EXPECT_EQ(others, 0) << c.field;
        e.input().setButton(c.input, false);
        // A frame with the button up clears its state, or the next case would count it among the
        // others.
        e.frame(0.02f);
    }
    struct Axis { std::string_view input; float (PlayerInput::*value)() const; } axes[] = {
        {inputs::moveX, &PlayerInput::moveX}, {inputs::moveY, &PlayerInput::moveY},
        {inputs::lookX, &PlayerInput::lookX}, {inputs::lookY, &PlayerInput::lookY}};
    float v = 0.25f;
    // The axes get 0.5, 0.75, 1 and 1.25 in turn, so two swapped axes cannot pass. Quarters are
    // exact in a float, which allows the plain equality below.
    for (const auto& a : axes) e.input().setAxis(a.input, v += 0.25f);
    e.frame(0.02f);
    // Starts over so that the checks go through the same values in the same order.
    v = 0.25f;
    for (const auto& a : axes) EXPECT_EQ((inp->*a.value)(), v += 0.25f) << a.input;
}

} // namespace

namespace {

// Adds up the presses over all physics steps, so a press that is lost gives 0 and one seen by two
// steps gives 2.
class StepPressCounter : public Component {
    SF_COMPONENT(StepPressCounter)
public:
    PlayerInput* inp = nullptr;
    int steps = 0, presses = 0;
    void fixedUpdate() override {
        ++steps;
        presses += inp->usePress();
    }
    static void describe(TypeBuilder<StepPressCounter>&) {}
};

TEST(PlayerInput, PhysicsStepsSeeEveryPressOnceEvenAfterAFrameWithoutSteps) {
    // At 60 frames a second one frame in six runs no physics step; a one-frame tap in any
    // of the six positions reaches exactly one step.
    for (int tapFrame = 1; tapFrame <= 6; ++tapFrame) {
        // A new engine for each position starts the clock from zero, so the same frames go without
        // a step each time and the tap moves across them.
        Engine e;
        auto* counter = e.createObject("Trigger")->addComponent<StepPressCounter>();
        counter->inp = e.createObject("Player")->addComponent<PlayerInput>();
        for (int f = 0; f < 14; ++f) {
            // The button is down for exactly one frame. Even the latest tap, in frame 6, leaves
            // seven more frames for a step to pick it up.
            e.input().setButton(inputs::use, f == tapFrame);
            e.frame(1 / 60.f);
        }
        EXPECT_EQ(counter->presses, 1) << "tap in frame " << tapFrame;
        // Fewer steps than frames proves that some frame ran without one, which is the situation
        // under test. At 50 steps a second, 14 frames last about 0.23 s and have room for about
        // 11.
        EXPECT_LT(counter->steps, 14);
    }
}

} // namespace
