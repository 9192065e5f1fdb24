#pragma once
// Registers the platform's own component types (UI, rendering, sound, physics models)
// and the asset loaders for content files.
namespace sf {
class Engine;
void registerBuiltinComponents(Engine& engine);
} // namespace sf
