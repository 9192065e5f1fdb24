/*
 * Turns an asset name into the clips of its JSON file, answering nullptr for names of another kind
 * so that the caller can try a different loader.
 */
#include "platform/anim/scene/animation_clip_asset.hpp"

#include <filesystem>
#include <string>

#include "platform/anim/clip_loader.hpp"

namespace sf {

std::unique_ptr<Asset> AnimationClipAsset::load(const AssetDatabase& assets, std::string_view name) {
    if (name.substr(0, 5) != "anim/") return nullptr;
    const std::string path = assets.contentPath(std::string(name) + ".json");
    std::error_code ec; // a name too long for the file system is simply not there
    if (!std::filesystem::exists(path, ec)) return nullptr;
    try {
        auto asset = std::make_unique<AnimationClipAsset>();
        for (AnimationClip& c : ClipLoader::loadFile(path))
            asset->clips.push_back(std::make_shared<const AnimationClip>(std::move(c)));
        // An asset without clips is not handed out, because clip() dereferences the first element.
        if (asset->clips.empty()) return nullptr;
        return asset;
    } catch (const ClipFormatError&) {
        return nullptr;
    }
}

} // namespace sf
