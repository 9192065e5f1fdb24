#pragma once
// Reads a SQLite write-ahead log the way SQLite's recovery does, to tell damage from
// the ordinary leftovers of a killed run. SQLite replays a log up to its first frame
// whose checksum fails and silently drops the rest; when later frames of the same log
// follow that frame, commits were lost to damage, not to a kill.
#include <filesystem>
#include <optional>
#include <string>

namespace sf {

struct WalDamage {
    int goodCommits = 0;     // commits SQLite will still replay
    std::string what;        // for the log: where the log is damaged
};

// Damage in `wal` (the "-wal" file of a database), or nothing when the log is absent,
// empty, intact, or ends in a frame cut short by a kill.
std::optional<WalDamage> checkWal(const std::filesystem::path& wal);

} // namespace sf
