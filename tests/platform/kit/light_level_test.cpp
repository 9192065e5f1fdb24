// How lit the player is to an enemy's eye: the chapter's ambient and sun, a roof's shadow,
// a lamp in the room, the player's own flashlight.
#include <gtest/gtest.h>

#include <memory>

#include "platform/client/environment.hpp"
#include "platform/client/register.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/light_level.hpp"
#include "platform/kit/register.hpp"
#include "platform/physics/scene/register.hpp"
#include "platform/physics/scene/scene_physics.hpp"

using namespace sf;

namespace {

// Measures how dark a player reads while the light around it is changed one piece at a time. Each
// setting gives sun and ambient for a fresh scene; the fixture builds the objects, runs a frame
// and turns the meter's reading into a darkness, where 0 is fully lit. The readings build on one
// another (open sky, roof, lamp, flashlight), so their order matters.
struct Setting {
    const char* name;
    float sun;     // the chapter's sun intensity
    float ambient; // its ambient grey
};

class Lighting : public ::testing::Test {
protected:
    Lighting() {
        registerPhysicsComponents();
        registerKitComponents();
        registerClientComponents();
    }
    // A destructor's body runs before its members are destroyed, so the scene is unloaded while
    // the meter, physics and engine still exist.
    ~Lighting() override { engine.unloadScene(); }

    void chapter(const Setting& s) {
        GameObject* sun = engine.createObject("Sun");
        sun->setEulerAngles({40, 150, 0});
        auto* l = sun->addComponent<Light>();
        l->type = LightType::Directional;
        l->intensity = s.sun;
        auto* env = engine.createObject("Atmosphere")->addComponent<Environment>();
        env->ambient = {s.ambient, s.ambient, s.ambient, 1};
    }
    GameObject* roof() {
        GameObject* r = engine.createObject("Roof");
        r->setPosition({0, 3, 0});
        auto* box = r->addComponent<BoxCollider>();
        // The underside is at 2.85 m, 1.45 m above the measured point. A line toward a sun pitched
        // 40 degrees meets it about 1.7 m to the side, well inside the 6 m half width.
        box->size = {12, 0.3f, 12};
        box->shapeChanged();
        return r;
    }
    GameObject* player() {
        GameObject* p = engine.createObject("Player");
        GameObject* light = engine.createObject("Flashlight", p);
        light->localPosition = {0.2f, 1.4f, 0.3f};
        auto* spot = light->addComponent<Light>();
        spot->type = LightType::Spot;
        spot->intensity = 2;
        spot->range = 20;
        // Off at first, so the open and shaded readings owe nothing to it.
        spot->setEnabled(false);
        return p;
    }
    // Runs a frame before each reading, so whatever the test has just added or switched goes
    // through an engine update first.
    float darkness(GameObject* p) {
        engine.frame(1.0f / 60);
        return darknessOf(meter->measure(engine, p->position() + Vec3(0, 1.4f, 0), p), 1.0f);
    }

    Engine engine;
    ScenePhysics physics{engine};
    std::unique_ptr<LightMeter> meter; // one per scene, as an enemy's
};

TEST_F(Lighting, TheDarkerTheChapterAndTheShadeTheDarkerThePlayerUnlessItCarriesALight) {
    const Setting day{"desert noon", 3, 0.45f}, dusk{"harbour dusk", 1.8f, 0.26f}, night{"mountain night", 0.6f, 0.15f};
    float open[3];
    const Setting settings[] = {day, dusk, night};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(settings[i].name);
        chapter(settings[i]);
        meter = std::make_unique<LightMeter>();
        GameObject* p = player();
        open[i] = darkness(p);
        roof();
        const float shaded = darkness(p);
        EXPECT_GT(shaded, open[i]) << "a roof shades the sun";
        GameObject* lamp = engine.createObject("Lamp");
        lamp->setPosition({1, 2.5f, 0});
        auto* l = lamp->addComponent<Light>();
        l->intensity = 2;
        l->range = 6;
        EXPECT_LT(darkness(p), shaded) << "a lamp in the room lights the player";
        // The lamp goes out first, so the 0 below has to come from the flashlight, with the roof
        // still overhead.
        lamp->setActive(false);
        p->getComponentInChildren<Light>(true)->setEnabled(true);
        EXPECT_FLOAT_EQ(darkness(p), 0) << "a flashlight gives the player away";
        engine.unloadScene();
    }
    EXPECT_FLOAT_EQ(open[0], 0);
    EXPECT_LT(open[1], 0.2f);
    EXPECT_GT(open[2], 0.25f);
}

} // namespace
