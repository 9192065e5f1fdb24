#pragma once
// A headless engine with the game's components registered, an in-memory preference
// store and the platform services the menus call, for the menu and store tests.
#include <gtest/gtest.h>

#include <string>

#include "menus/register.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/register.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/services/app_services.hpp"
#include "store/register.hpp"
#include "tests/support/game_scenes.hpp"
#include "weapons/register.hpp"

namespace sf::test {

inline std::string contentScene(const std::string& name) { return std::string(SF_SOURCE_DIR) + "/content/scenes/" + name; }
inline std::string menuFixture(const std::string& name) { return std::string(SF_SOURCE_DIR) + "/tests/menus/fixtures/" + name; }

class MenuTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    MenuTest() {
        engine.provide<PreferenceStore>(&prefs);
        engine.provide<AdService>(&ads);
        engine.provide<AppServices>(&app);
        // Every build index leads to a small marker scene unless a test says otherwise.
        for (int i = 0; i < 4; ++i) engine.registerScene(i, menuFixture("marker.json"));
    }

    // Loads a scene file as the running scene (awake done, nothing started yet).
    void open(const std::string& file, int buildIndex) {
        ASSERT_TRUE(engine.loadSceneFile(file, buildIndex)) << file;
        engine.activatePendingScene();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    GameObject& object(const std::string& path) {
        GameObject* o = engine.scene().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T> T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    // Presses a scene button as the player would; fails the test when it is refused.
    void click(const std::string& path) { EXPECT_TRUE(component<Button>(path).click()) << path; }
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }
    void clearPrefs() {
        std::vector<std::string> keys;
        for (const auto& [k, v] : prefs.values()) keys.push_back(k);
        for (const auto& k : keys) prefs.deleteKey(k);
    }
    int pref(const char* key) { return prefs.getInt(key, -999); }
    // Frames until the running scene is `buildIndex`; false after `limit` frames.
    bool runUntilScene(int buildIndex, int limit = 20) {
        for (int i = 0; i < limit; ++i) {
            if (engine.scene().buildIndex() == buildIndex) return true;
            frames();
        }
        return engine.scene().buildIndex() == buildIndex;
    }
    AudioClip* clip(const std::string& name) {
        auto c = std::make_unique<AudioClip>();
        c->name = name;
        return static_cast<AudioClip*>(engine.assets().add(std::move(c)));
    }

    // Writes a field by name, as a scenario's "set" step does.
    void setField(Component& c, std::string_view field, const json& value) {
        struct Context : ResolveContext {
            explicit Context(Engine& e) : engine(e) {}
            GameObject* findObject(std::string_view path) override { return engine.scene().find(path); }
            AssetDatabase& assets() override { return engine.assets(); }
            Engine& engine;
        } context(engine);
        writeField(c, field, value, context);
    }
    int adsShown() const { return static_cast<int>(ads.interstitialCount()); }

    MemoryPreferenceStore prefs;
    AdService ads;
    AppServices app{true, "com.sablefront.test"};
    Engine engine;
    GameScenes scenes{engine}; // every component type and the sound and animation assets
};

} // namespace sf::test
