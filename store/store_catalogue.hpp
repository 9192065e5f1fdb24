#pragma once
// The store's fixed catalogue: every item's key, the value that marks it owned (its
// 1-based number in its category), its price in coins and its description.
#include <span>
#include <string_view>

#include "progress/keys.hpp"

namespace sf {

// Guns, Health, Equipment, Medieval: numbered 0 to 3 as the store's category panels
// (`catergryNo`).
using StoreCategory = progress::ItemCategory;

struct StoreItem {
    std::string_view key;
    int ownedValue;
    int price;
    std::string_view description;
    bool everyLevel = false;  // every player carries it in every level, bought or not
};

// The rows of a category, in store order.
std::span<const StoreItem> catalogue(StoreCategory category);

} // namespace sf
