#include "progress/stored_values.hpp"

#include <algorithm>
#include <limits>

namespace sf::progress {

bool isOwned(const PreferenceStore& store, std::string_view key, std::int32_t number) {
    return store.hasKey(key) && store.getInt(key, 0) == number;
}

std::int32_t addSaturating(PreferenceStore& store, std::string_view key, std::int32_t delta,
                           std::int32_t defaultValue) {
    // A balance near the top must not turn into a large debt on the next reward.
    const std::int64_t sum = std::int64_t{store.getInt(key, defaultValue)} + delta;
    const auto value = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
    store.setInt(key, value);
    return value;
}

} // namespace sf::progress
