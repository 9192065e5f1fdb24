#pragma once
// The store's fixed catalogue: every item's key, the value that marks it owned (its
// 1-based number in its category), its price in coins and its description.
#include <span>
#include <string_view>

namespace sf {

// Numbered as the store's category panels (`catergryNo`).
enum class StoreCategory { Guns = 0, Health = 1, Equipment = 2, Medieval = 3 };

struct StoreItem {
    std::string_view key;
    int ownedValue;
    int price;
    std::string_view description;
};

// The rows of a category, in store order.
std::span<const StoreItem> catalogue(StoreCategory category);

} // namespace sf
