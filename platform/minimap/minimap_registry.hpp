#pragma once
// The minimap's controller: which scene objects show on the minimap and with which icon.
// Game code reaches it as engine().service<MinimapRegistry>(); the minimap's drawing
// reads mapObjects() each frame and draws every icon at its owner's position.
#include <memory>
#include <vector>

#include "platform/core/ui.hpp"

namespace sf {

// One object on the minimap: the registry's own copy of its icon, and the object.
class MapObject {
public:
    Image* icon = nullptr;
    GameObject* owner = nullptr;
};

class MinimapRegistry {
public:
    MinimapRegistry();
    ~MinimapRegistry();
    MinimapRegistry(const MinimapRegistry&) = delete;
    MinimapRegistry& operator=(const MinimapRegistry&) = delete;

    // Keeps a record of `owner` with a copy of `icon` (sprite, colour, fill) that the
    // registry owns, so the scene's icon can change or go without touching the minimap.
    // A null icon registers the owner with no icon. Registering twice keeps two records.
    void registerMapObject(GameObject& owner, const Image* icon);
    // Drops every record of `owner` and destroys their icon copies.
    void removeMapObject(const GameObject& owner);
    // The current records, in registration order.
    const std::vector<MapObject>& mapObjects() const { return records_; }
    bool isRegistered(const GameObject& owner) const;

private:
    std::vector<MapObject> records_;
    std::vector<std::unique_ptr<Image>> icons_; // parallel to records_
};

} // namespace sf
