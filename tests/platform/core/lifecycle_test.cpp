/*
 * Runs small scenes through an engine and compares the journal that recorder components write with
 * the exact callback order expected. Activation journals at once, while start waits for the next
 * frame, and destruction and scene replacement wait for the end of one. The later tests build
 * objects by hand to check enabling, lookups, copying and world transforms.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "recorder.hpp"

using namespace sf;
using sf::test::journal;
using sf::test::Recorder;

namespace {

// Each test gets a fresh engine, but the journal is shared by them all, so it is emptied before
// the engine is used.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestComponents();
        journal().clear();
        engine.registerScene(0, std::string(SF_CORE_FIXTURES) + "/two_recorders.json");
        engine.registerScene(1, std::string(SF_CORE_FIXTURES) + "/one_recorder.json");
    }
    Engine engine;
};

// Returns the entries since the last call and empties the journal, so each expectation covers only
// what happened in between. The plain auto makes a copy; a reference would be emptied by the
// clear.
std::vector<std::string> take() {
    auto j = journal();
    journal().clear();
    return j;
}

TEST_F(Lifecycle, FrameOrderAcrossSceneLoadFramesAndDestruction) {
    ASSERT_TRUE(engine.loadScene(0));
    engine.activatePendingScene();
    // Every active object awakes (and enables) before anything starts; the hidden one waits.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));

    // 1/50 s frames: exactly one physics step each.
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update",
                                                "a.late", "b.late", "a.gui", "b.gui"}));

    GameObject* a = engine.scene().find("A");
    GameObject* hidden = engine.scene().find("A/Hidden");
    hidden->setActive(true); // created on first activation
    EXPECT_EQ(take(), (std::vector<std::string>{"h.awake", "h.enable"}));
    engine.frame(0.02f);
    // The child is called between a and b although it awoke last: waking late does not move it to
    // the end.
    EXPECT_EQ(take(), (std::vector<std::string>{"h.start", "a.fixed", "h.fixed", "b.fixed", "a.update", "h.update",
                                                "b.update", "a.late", "h.late", "b.late", "a.gui", "h.gui", "b.gui"}));
    engine.destroy(a); // at the end of the frame, with its child
    engine.frame(0.02f);
    // Destroyed objects take no more calls; their callbacks come at the end of the frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"b.fixed", "b.update", "b.late", "b.gui", "a.disable", "h.disable",
                                                "a.destroy", "h.destroy"}));
    EXPECT_EQ(engine.scene().find("A"), nullptr);

    // A scene load replaces the scene at the end of the frame.
    ASSERT_TRUE(engine.loadScene(1));
    // The old scene still gets this whole frame before it is torn down. The new one awakes in the
    // same frame but starts only in the next.
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"b.fixed", "b.update", "b.late", "b.gui", "b.disable", "b.destroy",
                                                "c.awake", "c.enable"}));
    engine.frame(0.02f);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.start", "c.fixed", "c.update", "c.late", "c.gui"}));
}

TEST_F(Lifecycle, DisablingAndHidingCallDisableOnceAndStartWaitsForEnable) {
    GameObject* o = engine.createObject("O");
    auto* r = o->addComponent<Recorder>();
    // Keeps the per-frame calls out of the journal, leaving only the lifecycle ones to compare.
    r->recordFrames = false;
    EXPECT_EQ(take(), (std::vector<std::string>{"r.awake", "r.enable"}));
    r->setEnabled(false);
    engine.frame(0.016f);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.disable"})); // no start while disabled
    o->setActive(false);
    r->setEnabled(true); // enabling on a hidden object waits for the object
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    engine.frame(0.016f);
    // The start held back since the component was disabled before its first frame comes now, after
    // the second enable.
    EXPECT_EQ(take(), (std::vector<std::string>{"r.enable", "r.start"}));
    o->setActive(false);
    // Hiding an object that is already hidden adds no second disable.
    o->setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.disable"}));
}

TEST_F(Lifecycle, LookupsAndInstantiateCopyFieldsAndRemapInnerReferences) {
    GameObject* root = engine.createObject("Root");
    root->tag = "Player";
    GameObject* child = engine.createObject("Child", root);
    child->setActive(false);
    auto* rec = child->addComponent<Recorder>();
    rec->label = "copyme";
    // The child is inactive, so lookups pass over its recorder unless the argument true includes
    // inactive objects.
    EXPECT_EQ(root->getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Recorder>(true), rec);
    EXPECT_EQ(child->getComponentInParent<Recorder>(true), rec);
    EXPECT_EQ(engine.findWithTag("Player"), root);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(true), rec);

    root->localPosition = {1, 2, 3};
    GameObject* copy = engine.instantiate(*root);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->localPosition, root->localPosition);
    auto* copiedRec = copy->findChild("Child")->getComponent<Recorder>();
    ASSERT_NE(copiedRec, nullptr);
    // The copy has a recorder of its own, with the label carried over and the child still
    // inactive.
    EXPECT_NE(copiedRec, rec);
    EXPECT_EQ(copiedRec->label, "copyme");
    EXPECT_FALSE(copy->findChild("Child")->activeSelf());
}

TEST_F(Lifecycle, WorldTransformsFollowParents) {
    GameObject* p = engine.createObject("P");
    GameObject* c = engine.createObject("C", p);
    p->localPosition = {10, 0, 0};
    p->setEulerAngles({0, 90, 0}); // yaw right: local +Z points to world +X
    c->localPosition = {0, 0, 2};
    Vec3 w = c->position();
    // The yaw turns the local offset (0, 0, 2) into (2, 0, 0), and the parent's x of 10 makes it
    // 12.
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    EXPECT_NEAR(c->forward().x, 1, 1e-5);
    c->setParent(nullptr); // keeps its world pose
    EXPECT_NEAR(c->position().x, 12, 1e-4);
    // The 90 degrees came from the parent, so detaching must move them into the child's own
    // rotation.
    EXPECT_NEAR(c->eulerAngles().y, 90, 1e-3);
}

} // namespace
