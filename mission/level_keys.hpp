#pragma once
// Reading and deleting saved-progress keys from the level scene's components, through
// the engine's preference store. The key names are progress/'s.
#include <string_view>

#include "platform/core/component.hpp"
#include "progress/keys.hpp"

namespace sf::levelkeys {

namespace keys = progress::keys;

// The stored value, or `defaultValue` when the key is absent or no store is provided.
int read(const Component& c, std::string_view key, int defaultValue);
void remove(const Component& c, std::string_view key);

} // namespace sf::levelkeys
