#pragma once
// The game's persistent preference store: one SQLite database in WAL mode, with
// every value also held in memory. Reads never touch the disk; a write that
// changes a value is on disk when it returns; a write that changes nothing does
// no I/O at all.
#include "platform/prefs/preference_map.hpp"
#include "platform/prefs/preference_store.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace sf {

class WalCheckpointer;

struct SqliteStoreOptions {
    // false: synchronous=NORMAL, each write survives the process being killed at
    // any moment after it returns (~17 us a write). true: synchronous=FULL, each
    // write also survives a power cut or kernel crash (~220 us a write).
    bool syncToDevice = false;
    // Length of the write-ahead log, in frames, that wakes the background
    // checkpointer; 0 checkpoints only when the store opens and closes.
    int checkpointFrames = 256;
    // How long a write waits for another process that holds the write lock.
    int busyTimeoutMs = 5000;
};

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens or creates `file` (and its directory). An unusable file is moved aside
    // under a dated name and a fresh store starts; when even that fails the store
    // keeps its values in memory for this run only. Both cases log one line.
    explicit SqlitePreferenceStore(std::filesystem::path file, SqliteStoreOptions options = {});
    // Checkpoints and closes the database.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void deleteKey(std::string_view key) override;
    bool hasKey(std::string_view key) const override;

    // The database file.
    const std::filesystem::path& file() const { return file_; }
    // False when no database could be opened and values last for this run only.
    bool persistent() const { return opened_; }
    // Statements sent to SQLite since the store opened (writes and deletes).
    std::uint64_t diskWrites() const { return diskWrites_; }
    // Checkpoints completed by the background checkpointer.
    std::uint64_t backgroundCheckpoints() const;

private:
    int open(std::string& reason);
    void close();
    void execute(sqlite3_stmt* statement, std::string_view key);
    static int onWalCommit(void* self, sqlite3* db, const char* name, int frames);

    std::filesystem::path file_;
    SqliteStoreOptions options_;
    PreferenceMap values_;
    sqlite3* db_ = nullptr;
    bool opened_ = false;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::uint64_t diskWrites_ = 0;
    std::unique_ptr<WalCheckpointer> checkpointer_;
};

} // namespace sf
