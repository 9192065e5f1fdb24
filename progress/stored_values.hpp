#pragma once
// Small typed operations on saved-progress values.
#include "platform/prefs/preference_store.hpp"

#include <cstdint>
#include <string_view>

namespace sf::progress {

// True when `key` holds exactly `number`, the mark of an owned item; an absent key is never owned.
bool isOwned(const PreferenceStore& store, std::string_view key, std::int32_t number);

// Writes the stored value (or `defaultValue` when absent) plus `delta`, held at the
// 32-bit limits instead of wrapping round; returns the value written.
std::int32_t addSaturating(PreferenceStore& store, std::string_view key, std::int32_t delta,
                           std::int32_t defaultValue);

} // namespace sf::progress
