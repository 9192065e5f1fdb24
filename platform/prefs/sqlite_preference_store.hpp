#pragma once
// The game's persistent preference store: one SQLite database in WAL mode, with
// every value also held in memory. Reads never touch the disk; a write that
// changes a value is on disk when it returns (as one record appended to the store's
// own log, which a thread of the store applies to the database); a write that
// changes nothing does no I/O at all.
#include "platform/prefs/preference_map.hpp"
#include "platform/prefs/preference_store.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace sf {

class WalCheckpointer;

struct SqliteStoreOptions {
    // false: each write survives the process being killed at any moment after it
    // returns. true: each write is also synced to the device before it returns (the
    // log record, or the commit with synchronous=FULL), so it survives a power cut or
    // kernel crash too.
    bool syncToDevice = false;
    // true: a changed write appends one record to the store's log (`<db>.sflog0/1`) and
    // returns; a thread of the store applies the records to the database in batches,
    // and every sync and checkpoint of SQLite happens there. false, or with
    // checkpointOnThread false: each write is an upsert on the caller's thread.
    bool writeLog = true;
    // With writeLog: the thread leaves the records in the log until the store closes
    // (or, after a kill, until it next opens), for looking at what a killed run leaves.
    bool deferApplying = false;
    // Length of the write-ahead log, in frames, that wakes the background
    // checkpointer; 0 checkpoints only when the store opens and closes.
    int checkpointFrames = 256;
    // How long a write waits for another process that holds the write lock.
    int busyTimeoutMs = 5000;
    // The SQLite VFS to open the file with (nullptr: the default); tests inject faults
    // through one.
    const char* vfs = nullptr;
    // false: no thread of its own; the commit that fills the log checkpoints it (for a
    // platform without threads, whose file system is memory and a checkpoint cheap).
    bool checkpointOnThread = true;
    // Called after each write has reached the file (the browser copies the store's
    // folder into its own storage then); never for a write that changed nothing.
    std::function<void()> afterWrite;
};

// Written into every store's header (PRAGMA application_id), so another program's
// database is never taken for one of ours.
inline constexpr std::uint32_t kApplicationId = 0x53424C46; // "SBLF"

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens or creates `file` (and its directory). A damaged store is moved aside under
    // a dated name and a fresh store starts; a damaged log is copied aside and the
    // store opens with what it still holds. A directory, another program's database or
    // a file that cannot be read or written (full disk, permissions) is left exactly
    // as it is, and the store keeps what it could read in memory. Every case logs one
    // line and leaves a notice for the player (takeNotice).
    // A write that fails stays owed and is written on the next change, when the same
    // value is set again, or at the latest on close. So do the changes made while a file
    // that could be read whole but not written (full disk, read-only) stays shut: each
    // change and the close try to open it again. Another program's file, a directory, or
    // a file that could not be read whole is never written: its values last for this run.
    explicit SqlitePreferenceStore(std::filesystem::path file, SqliteStoreOptions options = {});
    // Checkpoints and closes the database.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void deleteKey(std::string_view key) override;
    bool hasKey(std::string_view key) const override;

    std::string takeNotice() override;

    // The database file.
    const std::filesystem::path& file() const { return file_; }
    // False while no database is open and values are held in memory only.
    bool persistent() const { return opened_; }
    // Every key and value held (in memory, as read and written this run).
    const PreferenceMap& values() const { return values_; }
    // Values whose write failed and is still owed.
    std::size_t pendingWrites() const { return pending_.size(); }
    // Writes made since the store opened: records appended to its log and statements
    // sent to SQLite on the caller's thread.
    std::uint64_t diskWrites() const { return diskWrites_; }
    // Checkpoints off the caller's thread that copied pages into the database.
    std::uint64_t backgroundCheckpoints() const;
    // True while changed writes go to the store's log (false: straight to SQLite).
    bool logging() const { return logging_; }

private:
    enum class Opened { Ok, Damaged, NotOurs, Unavailable };
    Opened open(std::string& reason);
    static Opened judge(int sqliteCode);
    int readValues();
    void refuse(const std::string& message);
    void keepDamagedLogAside();
    void close();
    // Opens the file again after it could not be opened at start and writes what is owed.
    bool reopen();
    // Reads the values without the shared memory or log a full disk or a read-only file
    // system refused.
    void readAlone();
    void owe(std::string_view key);
    bool execute(sqlite3_stmt* statement, std::string_view key);
    void writeFailed(std::string_view key);
    void writePending();
    // Writes one key's value (nullptr: its deletion) through the log, or else straight
    // to the database; false when it failed and is owed.
    bool save(std::string_view key, const std::int32_t* value);
    bool saveDirect(std::string_view key, const std::int32_t* value);

    // The store's log (write_log.hpp).
    bool openLog(bool create);
    void replayLog();
    bool appendToLog(std::string_view key, const std::int32_t* value);
    // Applies the records in `bytes` in one transaction; the caller holds applyMutex_.
    bool applyRecords(std::string_view bytes);
    // Applies every record still in the log, oldest file first, and empties the files;
    // the caller (the game's thread) holds applyMutex_. False when SQLite refused (the
    // records stay).
    bool applyQueued();
    // The file the applier is to commit: handed over, or taken from the game's thread when
    // it has records and the other file is empty. -1: none; -2: records, but a write is
    // under way.
    int takeWork();
    void emptyLogFile(int index, bool truncate);
    void runApplier();
    void stopApplier();
    void closeLog();
    static int onWalCommit(void* self, sqlite3* db, const char* name, int frames);
    // The log's length, in frames, at which a write folds it in by itself (about 3 MB).
    static constexpr int kLogLimitFrames = 768;

    std::filesystem::path file_;
    SqliteStoreOptions options_;
    PreferenceMap values_;
    sqlite3* db_ = nullptr;
    bool opened_ = false;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::uint64_t diskWrites_ = 0;
    std::set<std::string, std::less<>> pending_; // keys whose write failed and is owed
    bool valuesKnown_ = false;    // every value of the file was read (or it held none)
    bool retryable_ = false;      // shut at start, but this run's changes are owed to it
    bool failing_ = false;        // the last write failed
    bool failureNoticed_ = false; // the player has a notice about failed writes
    std::string notice_;
    std::unique_ptr<WalCheckpointer> checkpointer_;

    bool logging_ = false;      // changed writes go to the log, the applier commits them
    bool logRefused_ = false;   // a record could not be written (said once)
    int logFd_[2] = {-1, -1};   // the two log files; the first also holds the lock
    std::uint64_t nextSequence_ = 1;
    std::string record_;        // the record being written
    // Who has each log file: the game's thread (kOwned; kAppending while a write is under
    // way), the applier (kHanded: to commit and empty), or nobody (kFree: empty). They
    // change hands only by atomic exchange, so the game's thread never waits for the applier.
    enum FileState : int { kOwned, kAppending, kHanded, kFree };
    std::atomic<int> state_[2] = {kOwned, kFree};
    std::atomic<bool> hasRecords_[2] = {false, false};
    int active_ = 0;            // the file the game's thread has
    std::string queued_[2];     // each file's records not yet committed, used by whoever has it
    std::atomic<std::uint32_t> handOvers_{0}; // counts hand-overs (and the stop); the idle applier waits on it
    std::mutex wakeMutex_;      // the applier's timed waits; the game's thread never takes it
    std::condition_variable wake_;
    bool stopping_ = false;     // under wakeMutex_
    std::mutex applyMutex_;     // held while anything runs SQLite statements on db_
    std::thread applier_;
    std::atomic<std::uint64_t> checkpoints_{0};
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

} // namespace sf
