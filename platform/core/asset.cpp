/*
 * Looks assets up by name and makes them on demand: a name missing from the map goes to the
 * providers in turn, and the first result is stored, so later lookups return the same object. A
 * name that no provider makes is not remembered.
 */
#include "platform/core/asset.hpp"

#include <cstdlib>

namespace sf {

AssetDatabase::AssetDatabase(std::string contentDir)
    : contentDir_(contentDir.empty() ? defaultContentDir() : std::move(contentDir)) {}

std::string AssetDatabase::contentPath(std::string_view relative) const {
    return contentDir_ + "/" + std::string(relative);
}

Asset* AssetDatabase::add(std::unique_ptr<Asset> asset) {
    std::string key = asset->name;
    auto& slot = assets_[key];
    // Replacing destroys the old asset, so no pointer to it may still be in use.
    slot = std::move(asset);
    return slot.get();
}

void AssetDatabase::addProvider(Provider provider) { providers_.push_back(std::move(provider)); }

Asset* AssetDatabase::findAny(std::string_view name) {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second.get();
    for (auto& provider : providers_) {
        if (auto made = provider(name)) {
            made->name = std::string(name);
            return add(std::move(made));
        }
    }
    return nullptr;
}

std::vector<std::string> AssetDatabase::names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : assets_) out.push_back(k);
    return out;
}

std::string defaultContentDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SF_CONTENT_DIR"); env && *env) return env;
#ifdef SF_DEFAULT_CONTENT_DIR
    return SF_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

} // namespace sf
