#include "platform/prefs/sqlite_preference_store.hpp"

#include "platform/core/log.hpp"
#include "platform/prefs/store_file_rescue.hpp"
#include "platform/prefs/wal_checkpointer.hpp"

#include <sqlite3.h>

#include <limits>
#include <string>
#include <system_error>

namespace sf {
namespace {

// Runs `sql` and returns the first column of its first row ("" when none).
// Returns false with `error` set when SQLite reports a failure.
bool query(sqlite3* db, const char* sql, std::string& firstValue, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    firstValue.clear();
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(statement, 0))
                firstValue = reinterpret_cast<const char*>(text);
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            }
        }
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_OK)
        return true;
    error = sqlite3_errmsg(db);
    return false;
}

std::int32_t clampToInt32(sqlite3_int64 value) {
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, SqliteStoreOptions options)
    : file_(std::move(file)), options_(options) {
    std::error_code ec;
    if (file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), ec);

    std::string reason;
    if (open(reason))
        return;
    const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_NOMEM;
    close();
    // Another instance holding a lock, or no memory, says nothing about the file.
    const bool fileAtFault = code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_NOMEM;
    if (fileAtFault && std::filesystem::exists(file_, ec)) {
        if (auto aside = moveStoreFileAside(file_)) {
            log("Preference store " + file_.string() + " is unusable (" + reason + "); moved it to " +
                aside->string() + " and started a fresh store");
            std::string freshReason;
            if (open(freshReason))
                return;
            close();
            reason = freshReason;
        } else {
            reason += "; it could not be moved aside";
        }
    }
    log("Preference store " + file_.string() + " could not be opened (" + reason +
        "); preferences last for this run only");
}

SqlitePreferenceStore::~SqlitePreferenceStore() { close(); }

bool SqlitePreferenceStore::open(std::string& reason) {
    values_.clear();
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);

    std::string value;
    if (!query(db_, "PRAGMA journal_mode=WAL", value, reason))
        return false;
    if (value != "wal") {
        reason = "cannot use write-ahead logging (journal mode " + value + ")";
        return false;
    }
    // In WAL mode NORMAL appends each commit to the log with write() before the
    // statement returns, so the kernel holds it even if the process dies that
    // instant; only a power cut can lose the last commits, and never consistency.
    // That is the durability a game's progress needs, at a twelfth of FULL's cost.
    if (!query(db_, options_.syncToDevice ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
               value, reason))
        return false;
    if (!query(db_, "PRAGMA integrity_check", value, reason))
        return false;
    if (value != "ok") {
        reason = "integrity check: " + value;
        return false;
    }
    if (!query(db_,
               "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
               " WITHOUT ROWID",
               value, reason))
        return false;

    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &all, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        const int length = sqlite3_column_bytes(all, 0);
        values_.insert_or_assign(std::string(key, static_cast<std::size_t>(length)),
                                 clampToInt32(sqlite3_column_int64(all, 1)));
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return false;
    }

    // An upsert touches only its own row, so another instance writing other keys
    // at the same time keeps its values.
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                           " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &remove_, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return false;
    }

    // Fold in whatever log a killed run left behind, while we are still off the frame.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Our hook replaces SQLite's automatic checkpoint, which would run inside the
    // commit that fills the log: a ~10 ms stall on whichever frame wrote it.
    sqlite3_wal_hook(db_, &SqlitePreferenceStore::onWalCommit, this);
    if (options_.checkpointFrames > 0)
        checkpointer_ = std::make_unique<WalCheckpointer>(file_, options_.busyTimeoutMs);
    return true;
}

void SqlitePreferenceStore::close() {
    checkpointer_.reset();
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) {
        sqlite3_wal_hook(db_, nullptr, nullptr);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqlitePreferenceStore::onWalCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<SqlitePreferenceStore*>(self);
    if (store->checkpointer_ && frames >= store->options_.checkpointFrames)
        store->checkpointer_->request();
    return SQLITE_OK;
}

std::uint64_t SqlitePreferenceStore::backgroundCheckpoints() const {
    return checkpointer_ ? checkpointer_->completed() : 0;
}

std::int32_t SqlitePreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SqlitePreferenceStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value)
        return;
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    if (!db_)
        return;
    sqlite3_bind_int(upsert_, 2, value);
    execute(upsert_, key);
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    if (db_)
        execute(remove_, key);
}

void SqlitePreferenceStore::execute(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    ++diskWrites_;
    if (sqlite3_step(statement) != SQLITE_DONE)
        log("Preference store " + file_.string() + ": could not save \"" + std::string(key) +
            "\" (" + sqlite3_errmsg(db_) + ")");
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

} // namespace sf
