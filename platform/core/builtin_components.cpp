/*
 * Puts the platform's component types into the global registry and three asset providers into the
 * engine's own database. A provider answers only for its own name prefixes and returns null
 * otherwise, so the database moves on to the next one. Prefab and material files are therefore
 * read when their name is first asked for, not at startup.
 */
#include "platform/core/builtin_components.hpp"

#include "platform/core/animator.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/scene_builder.hpp"
#include "platform/core/ui.hpp"

#include <filesystem>

namespace sf {

namespace {
// Only reads the tree. The objects are built when the prefab is instantiated, and the builder is
// then given the relative file name kept here.
std::unique_ptr<Asset> loadPrefab(AssetDatabase& db, std::string_view name) {
    if (name.substr(0, 8) != "prefabs/") return nullptr;
    std::string file = std::string(name) + ".json";
    std::string path = db.contentPath(file);
    std::error_code ec; // a name too long for the file system is simply not there
    if (!std::filesystem::exists(path, ec)) return nullptr;
    auto p = std::make_unique<Prefab>();
    p->spec = readJsonTree(path);
    p->file = file;
    return p;
}

// Materials: content/materials/<name>.json with "colors", "textures", "unlit", ...
std::unique_ptr<Asset> loadMaterial(AssetDatabase& db, std::string_view name) {
    if (name.substr(0, 10) != "materials/") return nullptr;
    std::string path = db.contentPath(std::string(name) + ".json");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    json j = readJsonFile(path);
    auto m = std::make_unique<Material>();
    try {
        // Named copies, because items() only refers to its object and a temporary could be gone
        // before the loop ran.
        const json colorsJson = j.value("colors", json::object());
        const json texturesJson = j.value("textures", json::object());
        for (auto& [k, v] : colorsJson.items()) {
            auto c = v.get<std::vector<float>>();
            // Missing channels become 1 and extra ones are dropped, so [1, 0, 0] gives (1, 0, 0,
            // 1).
            c.resize(4, 1.0f);
            m->colors[k] = {c[0], c[1], c[2], c[3]};
        }
        for (auto& [k, v] : texturesJson.items()) {
            TextureSlot slot;
            slot.texture = v.value("texture", "");
            auto o = v.value("offset", std::vector<float>{0, 0});
            auto s = v.value("scale", std::vector<float>{1, 1});
            slot.offset = {o.at(0), o.at(1)};
            slot.scale = {s.at(0), s.at(1)};
            m->textures[k] = slot;
        }
        m->unlit = j.value("unlit", false);
        m->transparent = j.value("transparent", false);
        m->additive = j.value("additive", false);
        m->surface = j.value("surface", "");
        m->impact = j.value("impact", "");
    } catch (const json::exception& e) {
        // Rethrown with the path as SceneError, the type that the engine's scene and prefab
        // loading catches and logs.
        throw SceneError(path + ": " + e.what());
    }
    return m;
}
} // namespace

void registerBuiltinComponents(Engine& engine) {
    auto& r = ComponentRegistry::global();
    r.add<RectTransform>();
    r.add<Canvas>();
    r.add<Text>();
    r.add<Image>();
    r.add<Button>();
    r.add<Animator>();
    r.add<Camera>();
    r.add<Renderer>();
    r.add<Light>();
    r.add<ParticleSystem>();
    r.add<FlashSprites>();
    r.add<AudioSource>();
    r.add<AudioListener>();
    r.add<AudioMix>();
    r.add<BoxCollider>();
    r.add<SphereCollider>();
    r.add<CapsuleCollider>();
    r.add<Rigidbody>();
    AssetDatabase& db = engine.assets();
    // The providers are stored inside db itself, so the reference they capture lasts as long as
    // they do.
    db.addProvider([&db](std::string_view n) { return loadPrefab(db, n); });
    db.addProvider([&db](std::string_view n) { return loadMaterial(db, n); });
    // Sprites are drawn in code by the renderer; any "ui/", "icons/" or "touch/" name is a sprite.
    db.addProvider([](std::string_view n) -> std::unique_ptr<Asset> {
        // A name with one of these prefixes succeeds even when misspelt, as no file is checked;
        // findAny() then fills in the name.
        if (n.substr(0, 3) == "ui/" || n.substr(0, 6) == "icons/" || n.substr(0, 6) == "touch/") return std::make_unique<Sprite>();
        return nullptr;
    });
}

} // namespace sf
