#pragma once
// Small components the client tests bind buttons and GUI calls to.
#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/render_models.hpp"

namespace sf::test {

// Counts the clicks of the buttons bound to its Count operation.
class ClickCounter : public Component {
    SF_COMPONENT(ClickCounter)
public:
    int count = 0;
    void Count() { ++count; }
    static void describe(TypeBuilder<ClickCounter>& t) {
        t.hidden("count", &ClickCounter::count).op("Count", &ClickCounter::Count);
    }
};

// Draws one immediate-mode button at (100, 100, 200, 80) screen pixels and counts its clicks.
class GuiProbe : public Component {
    SF_COMPONENT(GuiProbe)
public:
    int clicks = 0;
    void onGUI() override {
        if (engine().guiButton(100, 100, 200, 80, "Go")) ++clicks;
    }
    static void describe(TypeBuilder<GuiProbe>&) {}
};

inline void registerTestComponents() {
    ComponentRegistry::global().add<ClickCounter>();
    ComponentRegistry::global().add<GuiProbe>();
}

inline std::string fixture(const char* name) { return std::string(SF_CLIENT_FIXTURES) + "/" + name; }

inline void addMaterial(Engine& engine, const char* name, Color c) {
    auto m = std::make_unique<Material>();
    m->name = name;
    m->setColor("_Color", c);
    engine.assets().add(std::move(m));
}

// draw.json with its red and green materials; the caller registers the client's components.
inline bool loadDrawScene(Engine& engine) {
    addMaterial(engine, "materials/red", {1, 0, 0, 1});
    addMaterial(engine, "materials/green", {0, 1, 0, 1});
    if (!engine.loadSceneFile(fixture("draw.json"))) return false;
    engine.activatePendingScene();
    return true;
}

} // namespace sf::test
