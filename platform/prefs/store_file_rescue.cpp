/*
 * Picks a name beside the store file that no earlier rescue has used, then gives it to the store's
 * files. One entry point renames the database and its companions, the other copies the database
 * and its -wal and leaves both in place. Each gets its name from freeAsideName, which tries
 * candidates against taken.
 */
#include "platform/prefs/store_file_rescue.hpp"

#include <ctime>
#include <string>
#include <system_error>

namespace sf {
namespace {

std::string stamp(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// One leftover companion is enough to rule a name out; otherwise a rescued database could end up
// paired with another store's log.
bool taken(const std::filesystem::path& candidate) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", ".sflog0", ".sflog1"})
        if (std::filesystem::exists(candidate.string() + suffix, ec))
            return true;
    return false;
}

std::filesystem::path freeAsideName(const std::filesystem::path& file, std::chrono::system_clock::time_point now) {
    const std::string base = file.string() + ".corrupt-" + stamp(now);
    std::filesystem::path target = base;
    // Counting starts at 2, so a second rescue within the same second ends in `-140509-2`.
    for (int n = 2; taken(target); ++n)
        target = base + "-" + std::to_string(n);
    return target;
}

} // namespace

std::optional<std::filesystem::path> copyStoreFilesAside(const std::filesystem::path& file,
                                                         std::chrono::system_clock::time_point now) {
    const std::filesystem::path target = freeAsideName(file, now);
    std::error_code ec;
    // The -shm is left out because SQLite rebuilds it from the -wal.
    for (const char* suffix : {"", "-wal"}) {
        const std::filesystem::path from = file.string() + suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::copy_file(from, target.string() + suffix, ec);
        if (ec) return std::nullopt;
    }
    return target;
}

std::optional<std::filesystem::path> moveStoreFileAside(const std::filesystem::path& file,
                                                        std::chrono::system_clock::time_point now) {
    const std::filesystem::path target = freeAsideName(file, now);

    std::error_code ec;
    // The database goes first: if this fails, its companions are still beside it under their old
    // names.
    std::filesystem::rename(file, target, ec);
    if (ec)
        return std::nullopt;
    for (const char* suffix : {"-wal", "-shm", ".sflog0", ".sflog1"}) {
        const std::filesystem::path companion = file.string() + suffix;
        if (std::filesystem::exists(companion, ec))
            std::filesystem::rename(companion, target.string() + suffix, ec);
    }
    return target;
}

} // namespace sf
