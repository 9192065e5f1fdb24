#pragma once
// Moving an unusable store file out of the way without ever deleting it.
#include <chrono>
#include <filesystem>
#include <optional>

namespace sf {

// Renames `file` and its -wal and -shm companions and the store's own log files
// (.sflog0/.sflog1) to `<file>.corrupt-YYYYMMDD-HHMMSS` (plus the same suffixes, so
// they still open together for a look), adding `-2`,
// `-3`... when that name is taken. Returns the new name of `file`, or nothing when
// the rename failed.
std::optional<std::filesystem::path> moveStoreFileAside(
    const std::filesystem::path& file,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Copies `file` and its -wal companion under the same kind of name, leaving both in
// place: for a store that still opens but whose log was damaged. Returns the name of
// the copy of `file`, or nothing when a copy failed.
std::optional<std::filesystem::path> copyStoreFilesAside(
    const std::filesystem::path& file,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace sf
