#pragma once
// The game's folders in the user's home, after the XDG base-directory convention: the
// variable's folder when it is set to an absolute path (an empty or relative value is
// ignored), else the given folder under $HOME, else that folder under the working folder.
// Each ends in "sablefront".

#include <filesystem>

namespace sf {

std::filesystem::path userFolder(const char* xdgVariable, const char* homeRelative);

// $XDG_CACHE_HOME/sablefront, else ~/.cache/sablefront: what can be built again.
inline std::filesystem::path userCacheFolder() { return userFolder("XDG_CACHE_HOME", ".cache"); }
// $XDG_CONFIG_HOME/sablefront, else ~/.config/sablefront: the player's settings.
inline std::filesystem::path userConfigFolder() { return userFolder("XDG_CONFIG_HOME", ".config"); }

} // namespace sf
