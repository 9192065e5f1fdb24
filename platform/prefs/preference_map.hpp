#pragma once
// The in-memory table every store keeps: looked up by string_view without
// building a std::string, so reads in the frame never allocate.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sf {

struct PreferenceKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

using PreferenceMap =
    std::unordered_map<std::string, std::int32_t, PreferenceKeyHash, std::equal_to<>>;

} // namespace sf
