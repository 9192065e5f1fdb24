#pragma once
// Textures named by materials' "_MainTex", made by code the first time a name is drawn
// (content ships no image files): names with "water" get rippled blue, "grass" green
// noise, anything else a grey checker, so a texture's offset and scale stay visible.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/frame.hpp"

namespace sf {

class GlRenderer;

class TextureLibrary {
public:
    explicit TextureLibrary(GlRenderer& renderer) : renderer_(renderer) {}
    // The texture of that name, uploaded on first use; 0 (white) for an empty name.
    TextureId find(std::string_view name);

private:
    GlRenderer& renderer_;
    std::vector<std::pair<std::string, TextureId>> textures_;
};

} // namespace sf
