#pragma once
// Content assets (sprites, sound clips, materials, animation clips, prefabs) by name.
// A name is a slash path like "ui/coin" or "sfx/shot_ak47". Modules add assets or
// providers that make an asset the first time its name is asked for.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

class AssetDatabase {
public:
    using Provider = std::function<std::unique_ptr<Asset>(std::string_view name)>;

    explicit AssetDatabase(std::string contentDir = {});
    const std::string& contentDir() const { return contentDir_; }
    // Full path of a file under the content folder.
    std::string contentPath(std::string_view relative) const;

    // Adds (or replaces) an asset under its name.
    Asset* add(std::unique_ptr<Asset> asset);
    // Providers are asked in the order added when a name is not yet known.
    void addProvider(Provider provider);

    // The asset of that name and type, or nullptr.
    template <class T> T* find(std::string_view name) {
        return dynamic_cast<T*>(findAny(name));
    }
    Asset* findAny(std::string_view name);
    std::vector<std::string> names() const;

private:
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
    std::vector<Provider> providers_;
};

// The content folder: $SF_CONTENT_DIR, else the build's default.
std::string defaultContentDir();

} // namespace sf
