#pragma once
// A level world for mission tests: an engine with the in-memory preference store, the
// minimap registry and a trigger module that delivers enter/stay/exit once per physics
// step, the way the physics world does, for contacts the test places by hand.
#include <string>
#include <vector>

#include "mission/register.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/register.hpp"
#include "platform/minimap/minimap_registry.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "weapons/register.hpp"

namespace sf::missiontest {

class TriggerContacts : public EngineModule {
public:
    // Puts `other` inside (or takes it out of) the trigger volume on `volume`. Events follow
    // at the next physics step: enter in the first step inside, stay in every later one,
    // exit in the first step outside.
    void place(GameObject& volume, Collider& other, bool inside) {
        for (auto& c : contacts_)
            if (c.volume == &volume && c.other == &other) {
                c.inside = inside;
                return;
            }
        contacts_.push_back({&volume, &other, inside, false});
    }

    void physicsStep(Engine&) override {
        for (size_t i = 0; i < contacts_.size(); ++i) {
            Contact c = contacts_[i];
            if (c.inside == c.reported && !c.inside) continue;
            contacts_[i].reported = c.inside;
            for (Component* comp : handlers(*c.volume)) {
                if (c.inside && !c.reported) comp->onTriggerEnter(*c.other);
                else if (c.inside) comp->onTriggerStay(*c.other);
                else comp->onTriggerExit(*c.other);
            }
        }
    }
    // A new scene: the old one's objects are gone.
    void sceneActivated(Engine&) override { contacts_.clear(); }
    // Before the end of the frame frees them, forget objects that are being destroyed.
    void render(Engine&) override {
        std::erase_if(contacts_, [](const Contact& c) {
            return c.volume->destroyPending() || c.other->gameObject().destroyPending();
        });
    }

private:
    struct Contact {
        GameObject* volume;
        Collider* other;
        bool inside, reported;
    };
    static std::vector<Component*> handlers(GameObject& volume) {
        std::vector<Component*> out;
        if (!volume.activeInHierarchy()) return out;
        for (auto& c : volume.components())
            if (c->enabled() && !c->destroyPending()) out.push_back(c.get());
        return out;
    }
    std::vector<Contact> contacts_;
};

struct MissionWorld {
    MemoryPreferenceStore store;
    MinimapRegistry minimap;
    TriggerContacts contacts;
    Engine e; // last: its scene goes before the services its components use

    MissionWorld() {
        registerKitComponents();
        registerWeaponComponents();
        registerMissionComponents();
        e.provide<PreferenceStore>(&store);
        e.provide<MinimapRegistry>(&minimap);
        e.addModule(&contacts);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1 / 60.f);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // A collider on a new tagged object, for trigger contacts.
    Collider& body(const std::string& tag) {
        GameObject* o = e.createObject(tag + "Body");
        o->tag = tag;
        return *o->addComponent<CapsuleCollider>();
    }
    GameObject* find(const char* path) { return e.scene().find(path); }
    template <class T> T* get(const char* path) {
        GameObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
};

} // namespace sf::missiontest

#include <gtest/gtest.h>

#include "mission/game_manager.hpp"
#include "mission/remove_body.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/ui.hpp"

namespace sf::missiontest {

// The small mission of fixtures/mission.json: mission state and HUD, the player with a
// gun, two item triggers, a bomb site with its bomb and a hack point.
class MissionScene : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveBody::isDie = false;
        ASSERT_TRUE(w.e.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/mission.json"));
        w.e.activatePendingScene();
        gm = w.get<GameManager>("GM");
        player = w.get<CapsuleCollider>("Player");
        w.frames(1);
    }
    void useHeld(bool held) { w.e.input().setButton(inputs::use, held); }
    // Presses use for one frame, then runs a few frames.
    void tapUse() {
        useHeld(true);
        w.frames(1);
        useHeld(false);
        w.frames(3);
    }
    void inside(const char* volume, bool in = true, Collider* who = nullptr) {
        w.contacts.place(*w.find(volume), who ? *who : *player, in);
    }
    float fill() { return w.get<Image>("HUD/Fill")->fillAmount(); }
    Text& prompt() { return *w.get<Text>("HUD/Prompt"); }
    bool action() { return w.get<Animator>("HUD/UseButton")->getBool("Action"); }
    float timer() { return readField(*gm, "timer").get<float>(); }

    MissionWorld w;
    GameManager* gm = nullptr;
    Collider* player = nullptr;
};

} // namespace sf::missiontest
