#pragma once
// A running engine with the scene physics module, fixture scenes, and a component that writes
// the trigger calls it hears into a shared journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/physics/scene/register.hpp"
#include "platform/physics/scene/scene_physics.hpp"

namespace sf::test {

inline std::vector<std::string>& triggerJournal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "label enter|stay|exit OtherObject" for each trigger call.
class TriggerLog : public Component {
    SF_COMPONENT(TriggerLog)
public:
    std::string label = "log";
    void onTriggerEnter(Collider& c) override { note("enter", c); }
    void onTriggerStay(Collider& c) override { note("stay", c); }
    void onTriggerExit(Collider& c) override { note("exit", c); }
    static void describe(TypeBuilder<TriggerLog>& t) { t.field("label", &TriggerLog::label); }

private:
    void note(const char* what, Collider& c) { triggerJournal().push_back(label + " " + what + " " + c.gameObject().name); }
};

class ScenePhysicsTest : public ::testing::Test {
protected:
    ScenePhysicsTest() {
        ComponentRegistry::global().add<TriggerLog>();
        registerPhysicsComponents();
        triggerJournal().clear();
    }

    // Loads a scene from the fixtures folder and makes it the running one.
    void load(const std::string& name) {
        ASSERT_TRUE(engine.loadSceneFile(std::string(SF_PHYSICS_SCENE_FIXTURES) + "/" + name));
        engine.activatePendingScene();
    }
    GameObject& object(std::string_view path) {
        GameObject* o = engine.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T> T& component(std::string_view path) { return *object(path).getComponent<T>(); }
    // One frame of one physics step.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02f);
    }
    // The journal lines written since the last call.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        out.swap(triggerJournal());
        return out;
    }

    Engine engine;
    ScenePhysics physics{engine};
};

} // namespace sf::test
