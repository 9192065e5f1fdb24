/*
 * Chooses the store path by falling through a chain of sources, where an empty string counts as
 * missing and lets the next source decide. Variables are read through the caller's lookup, while
 * the password database and working directory that back up HOME are asked directly. Nothing here
 * creates or opens the file.
 */
#include "platform/prefs/prefs_path.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace sf {
namespace {

std::optional<std::string> nonEmpty(const EnvLookup& env, std::string_view name) {
    auto value = env(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

std::filesystem::path homeDirectory(const EnvLookup& env) {
    if (auto home = nonEmpty(env, "HOME"))
        return *home;
    // The entry lives in static storage that a later call may overwrite, so its directory is
    // copied into the returned path at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return std::filesystem::current_path();
}

} // namespace

std::optional<std::string> processEnv(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> prefsPathFromArgs(int argc, const char* const* argv) {
    constexpr std::string_view option = "--prefs";
    std::optional<std::string> found;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // The last option wins: "--prefs a --prefs=b" gives b. A trailing "--prefs" is ignored,
        // and so is a bare "--prefs=", whose 8 characters are not more than 7 + 1.
        if (arg == option && i + 1 < argc)
            found = argv[++i];
        else if (arg.size() > option.size() + 1 && arg.substr(0, option.size()) == option &&
                 arg[option.size()] == '=')
            found = std::string(arg.substr(option.size() + 1));
    }
    return found;
}

std::filesystem::path resolvePrefsPath(const std::optional<std::string>& commandLinePath,
                                       const EnvLookup& env) {
    if (commandLinePath && !commandLinePath->empty())
        return *commandLinePath;
    if (auto fromEnv = nonEmpty(env, "SABLEFRONT_PREFS"))
        return *fromEnv;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    std::filesystem::path dataHome;
    if (auto xdg = nonEmpty(env, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        dataHome = *xdg;
    else
        dataHome = homeDirectory(env) / ".local" / "share";
    return dataHome / "sablefront" / "prefs.db";
}

} // namespace sf
