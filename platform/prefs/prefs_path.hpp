#pragma once
// Where the preference store file lives on the desktop.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sf {

// Looks up an environment variable; empty optional when it is unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Reads the process environment.
std::optional<std::string> processEnv(std::string_view name);

// The PATH of a `--prefs PATH` or `--prefs=PATH` option, if the command line has one.
std::optional<std::string> prefsPathFromArgs(int argc, const char* const* argv);

// The store file: the command-line path, else $SABLEFRONT_PREFS, else
// $XDG_DATA_HOME/sablefront/prefs.db, else ~/.local/share/sablefront/prefs.db.
std::filesystem::path resolvePrefsPath(const std::optional<std::string>& commandLinePath,
                                       const EnvLookup& env = processEnv);

} // namespace sf
