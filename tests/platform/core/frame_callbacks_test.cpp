// The frame calls only the components whose type overrides a callback, in creation order,
// whatever the component's lineage; destruction of many objects at once leaves the rest
// running in order.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/roster.hpp"
#include "recorder.hpp"

using namespace sf;
using sf::test::journal;
using sf::test::Recorder;

namespace {

std::vector<std::string> take() {
    auto j = journal();
    journal().clear();
    return j;
}

// Overrides nothing the frame calls.
class Quiet : public Component {
    SF_COMPONENT(Quiet)
public:
    void start() override { journal().push_back("quiet.start"); }
};

// Overrides update only.
class Walker : public Component {
    SF_COMPONENT(Walker)
public:
    std::string label = "walker";
    void update() override { journal().push_back(label + ".update"); }
};

// A subclass without its own SF_COMPONENT that adds a late update to its parent's update.
class LateWalker : public Walker {
public:
    void lateUpdate() override { journal().push_back(label + ".late"); }
};

// An intermediate class overrides the callbacks; the registered class below adds none.
class StepperBase : public Component {
public:
    void fixedUpdate() override { journal().push_back("stepper.fixed"); }
    void onGUI() override { journal().push_back("stepper.gui"); }
};
class Stepper : public StepperBase {
    SF_COMPONENT(Stepper)
};

TEST(FrameCallbacks, OnlyOverridersAreCalledInCreationOrderWhateverTheirLineage) {
    Engine engine;
    journal().clear();
    GameObject* a = engine.createObject("A");
    a->addComponent<Quiet>();
    a->addComponent<Walker>()->label = "w1";
    engine.createObject("B")->addComponent<Stepper>();
    auto* late = engine.createObject("C")->addComponent<LateWalker>();
    late->label = "w2";
    a->addComponent<Walker>()->label = "w3"; // created last, called last
    engine.frame(0.02f);                      // one physics step
    EXPECT_EQ(take(), (std::vector<std::string>{"quiet.start", "stepper.fixed", "w1.update", "w2.update",
                                                "w3.update", "w2.late", "stepper.gui"}));
    // A disabled component and a hidden object are skipped; enabled again they are called
    // in their old places.
    late->setEnabled(false);
    a->setActive(false);
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"stepper.fixed", "stepper.gui"}));
    late->setEnabled(true);
    a->setActive(true);
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"stepper.fixed", "w1.update", "w2.update", "w3.update", "w2.late",
                                                "stepper.gui"}));
}

TEST(FrameCallbacks, DestroyingManyObjectsAtOnceLeavesTheRestRunningInOrder) {
    Engine engine;
    journal().clear();
    std::vector<GameObject*> roots;
    for (int i = 0; i < 6; ++i) {
        GameObject* root = engine.createObject("R" + std::to_string(i));
        auto* r = root->addComponent<Recorder>();
        r->label = "r" + std::to_string(i);
        r->recordFrames = i != 1 && i != 5;
        GameObject* child = engine.createObject("Child", root);
        child->addComponent<Walker>()->label = "c" + std::to_string(i);
        roots.push_back(root);
    }
    engine.frame(0.02f);
    take();

    engine.destroy(roots[1]);                                // with its child
    engine.destroy(roots[3]->findChild("Child"));           // only the child
    engine.destroy(roots[4]->getComponent<Recorder>());     // only the component
    engine.destroy(roots[5]->findChild("Child"));           // the child, then the whole root
    engine.destroy(roots[5]);
    engine.destroy(roots[5]);                                // twice changes nothing
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "r0.fixed", "r2.fixed", "r3.fixed", "r0.update", "c0.update", "r2.update", "c2.update",
                          "r3.update", "c4.update", "r0.late", "r2.late", "r3.late", "r0.gui", "r2.gui", "r3.gui",
                          // end of frame: the lone component first, then the objects in order
                          "r4.disable", "r4.destroy", "r1.disable", "r1.destroy", "r5.disable", "r5.destroy"}));

    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"r0.fixed", "r2.fixed", "r3.fixed", "r0.update", "c0.update",
                                                "r2.update", "c2.update", "r3.update", "c4.update", "r0.late",
                                                "r2.late", "r3.late", "r0.gui", "r2.gui", "r3.gui"}));
    std::vector<std::string> rootNames;
    for (GameObject* r : engine.scene().roots()) rootNames.push_back(r->name);
    EXPECT_EQ(rootNames, (std::vector<std::string>{"R0", "R2", "R3", "R4"}));
    EXPECT_EQ(engine.scene().objectCount(), 7u); // R0, R2, R3, R4 and the children of R0, R2, R4
    EXPECT_EQ(roots[3]->children().size(), 0u);
    EXPECT_EQ(roots[4]->getComponent<Recorder>(), nullptr);
    EXPECT_NE(roots[4]->findChild("Child"), nullptr);
}

TEST(Roster, MembersWalkInJoiningOrderThroughLeavesAndRejoins) {
    struct Member {
        int n;
        RosterSlot slot;
    };
    std::vector<Member> members(10);
    Roster<Member> roster;
    for (int i = 0; i < 10; ++i) {
        members[i].n = i;
        roster.add(members[i], members[i].slot);
    }
    auto walk = [&] {
        std::vector<int> out;
        roster.forEach([&](Member& m) { out.push_back(m.n); });
        return out;
    };
    for (int i : {0, 2, 3, 5, 6, 8}) roster.remove(members[i].slot); // more than half: squeezed
    roster.remove(members[0].slot);                                  // leaving twice changes nothing
    EXPECT_EQ(walk(), (std::vector<int>{1, 4, 7, 9}));
    roster.add(members[3], members[3].slot);
    roster.add(members[3], members[3].slot);
    // A member that leaves during a walk is not visited; one that joins waits for the next.
    std::vector<int> seen;
    roster.forEach([&](Member& m) {
        seen.push_back(m.n);
        if (m.n == 1) {
            roster.remove(members[4].slot);
            roster.remove(members[7].slot);
            roster.add(members[0], members[0].slot);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 9, 3}));
    EXPECT_EQ(walk(), (std::vector<int>{1, 9, 3, 0}));
    EXPECT_EQ(roster.size(), 4u);
    EXPECT_EQ(roster.find([](const Member& m) { return m.n % 3 == 0; })->n, 9);
}

} // namespace
