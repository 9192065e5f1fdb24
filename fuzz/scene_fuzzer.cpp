// Builds a scene from arbitrary bytes, the way a scene file is loaded: parsed, every
// object created, every field resolved. A faulty file must end in a SceneError, never
// in a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/game_modules.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_builder.hpp"

namespace {
sf::Engine* engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sf::registerGameComponents();
    static sf::Engine e(sf::EngineOptions{1, sf::defaultContentDir(), true});
    engine = &e;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sf::ScopedLogCapture quiet;
    try {
        const sf::JsonTree spec = sf::parseJsonTree(text, "fuzz.json");
        sf::Scene scene(*engine, sf::sceneNameOf(spec, "fuzz.json"), "fuzz.json");
        sf::SceneBuilder builder(scene, engine->assets(), "fuzz.json");
        builder.prepare(spec);
        builder.buildSome(SIZE_MAX);
        builder.resolve();
    } catch (const sf::SceneError&) {
    }
    return 0;
}
