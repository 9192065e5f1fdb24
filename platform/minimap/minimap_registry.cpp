/*
 * Keeps two lists in step: records for whoever draws the map, and the icon copies those records
 * point into. Registering appends to both and removing compacts both, so an index means the same
 * object in each.
 */
#include "platform/minimap/minimap_registry.hpp"

#include <algorithm>

namespace sf {

MinimapRegistry::MinimapRegistry() = default;
MinimapRegistry::~MinimapRegistry() = default;

void MinimapRegistry::registerMapObject(GameObject& owner, const Image* icon) {
    std::unique_ptr<Image> copy;
    if (icon) {
        // A detached widget: the minimap draws it itself, it is no part of any scene.
        copy = std::make_unique<Image>();
        copy->sprite = icon->sprite;
        copy->color = icon->color;
        copy->fillMethod = icon->fillMethod;
        copy->setFillAmount(icon->fillAmount());
    }
    // The pointer is read before the copy is moved away below; the Image stays put on the heap, so
    // it still holds when icons_ grows.
    records_.push_back(MapObject{copy.get(), &owner});
    icons_.push_back(std::move(copy));
}

void MinimapRegistry::removeMapObject(const GameObject& owner) {
    size_t kept = 0;
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].owner == &owner) continue;
        records_[kept] = records_[i];
        icons_[kept] = std::move(icons_[i]);
        ++kept;
    }
    records_.resize(kept);
    icons_.resize(kept);
}

bool MinimapRegistry::isRegistered(const GameObject& owner) const {
    return std::any_of(records_.begin(), records_.end(), [&](const MapObject& m) { return m.owner == &owner; });
}

} // namespace sf
