#pragma once
// The names of every saved-progress key, spelled exactly as the saved data has
// them (misspellings included: they are the format). No other code spells a key.
#include <array>
#include <optional>
#include <string_view>

namespace sf::progress {

namespace keys {
inline constexpr std::string_view cash = "cash";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view chapters = "Chapters";
inline constexpr std::string_view weapon1Ammo = "weapon1Ammo";

inline constexpr std::array<std::string_view, 3> selectedLevel = {
    "Chapter1SelectedLevel", "Chapter2SelectedLevel", "Chapter3SelectedLevel"};
inline constexpr std::array<std::string_view, 3> levelReached = {"levelReached1", "levelReached2",
                                                                 "levelReached3"};

inline constexpr std::array<std::string_view, 5> weaponSelect = {
    "weaponSelect1", "weaponSelect2", "weaponSelect3", "weaponSelect4", "weaponSelect5"};
inline constexpr std::array<std::string_view, 3> healthPack = {"healthPack1", "healthPack2",
                                                               "healthPack3"};
inline constexpr std::array<std::string_view, 3> grenate = {"grenate1", "grenate2", "grenate3"};
inline constexpr std::array<std::string_view, 3> medeival = {"medeival1", "medeival2", "medeival3"};
} // namespace keys

inline constexpr int kChapterCount = 3;

// The store's item categories; an item's number is its 1-based place in its category.
enum class ItemCategory { Guns, Health, Equipment, Medieval };

// The selected-level key of chapter `chapterIndex` (0, 1, 2); empty for any other index.
constexpr std::optional<std::string_view> selectedLevelKey(int chapterIndex) {
    if (chapterIndex < 0 || chapterIndex >= kChapterCount)
        return std::nullopt;
    return keys::selectedLevel[static_cast<std::size_t>(chapterIndex)];
}

// The unlocked-level key of chapter `chapterIndex` (0, 1, 2); empty for any other index.
constexpr std::optional<std::string_view> levelReachedKey(int chapterIndex) {
    if (chapterIndex < 0 || chapterIndex >= kChapterCount)
        return std::nullopt;
    return keys::levelReached[static_cast<std::size_t>(chapterIndex)];
}

// How many items `category` holds (5 guns, 3 of each other kind).
constexpr int itemCount(ItemCategory category) {
    return category == ItemCategory::Guns ? static_cast<int>(keys::weaponSelect.size()) : 3;
}

// The key of item `number` (from 1) of `category`; empty when there is no such item.
constexpr std::optional<std::string_view> itemKey(ItemCategory category, int number) {
    if (number < 1 || number > itemCount(category))
        return std::nullopt;
    const auto i = static_cast<std::size_t>(number - 1);
    switch (category) {
    case ItemCategory::Guns: return keys::weaponSelect[i];
    case ItemCategory::Health: return keys::healthPack[i];
    case ItemCategory::Equipment: return keys::grenate[i];
    case ItemCategory::Medieval: return keys::medeival[i];
    }
    return std::nullopt;
}

} // namespace sf::progress
