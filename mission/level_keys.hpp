#pragma once
// The saved-progress keys the level scene reads and deletes, and typed access to them
// through the engine's preference store.
#include <array>
#include <string_view>

#include "platform/core/component.hpp"

namespace sf::levelkeys {

inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view chapters = "Chapters";
// Selected level (mission) of chapter 1, 2 and 3, by chapter index 0..2.
inline constexpr std::array<std::string_view, 3> selectedLevel{"Chapter1SelectedLevel", "Chapter2SelectedLevel",
                                                               "Chapter3SelectedLevel"};
inline constexpr std::array<std::string_view, 3> healthPacks{"healthPack1", "healthPack2", "healthPack3"};

// The stored value, or `defaultValue` when the key is absent or no store is provided.
int read(const Component& c, std::string_view key, int defaultValue);
void remove(const Component& c, std::string_view key);

} // namespace sf::levelkeys
