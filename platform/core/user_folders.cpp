/*
 * Picks a per-user base folder from the environment and appends the game's own folder name; it
 * only composes the path and creates nothing on disk.
 */
#include "platform/core/user_folders.hpp"

#include <cstdlib>

namespace sf {

std::filesystem::path userFolder(const char* xdgVariable, const char* homeRelative) {
    std::filesystem::path base;
    if (const char* xdg = std::getenv(xdgVariable); xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::filesystem::path(home) / homeRelative;
    else
        base = homeRelative;
    return base / "sablefront";
}

} // namespace sf
