#include "platform/anim/scene/animator_controller_asset.hpp"

#include <filesystem>
#include <string>

#include "platform/anim/clip_loader.hpp"

namespace sf {

std::unique_ptr<Asset> AnimatorControllerAsset::load(const AssetDatabase& assets, std::string_view name) {
    if (name.substr(0, 10) != "animators/") return nullptr;
    const std::string path = assets.contentPath(std::string(name) + ".json");
    std::error_code ec; // a name too long for the file system is simply not there
    if (!std::filesystem::exists(path, ec)) return nullptr;
    try {
        auto asset = std::make_unique<AnimatorControllerAsset>();
        asset->controller = std::make_shared<const AnimatorController>(AnimatorController::loadFile(path));
        return asset;
    } catch (const ClipFormatError&) {
        return nullptr;  // the parser has logged the file and the fault
    }
}

} // namespace sf
