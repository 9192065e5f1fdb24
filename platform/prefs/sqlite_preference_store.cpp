#include "platform/prefs/sqlite_preference_store.hpp"

#include "platform/core/log.hpp"
#include "platform/prefs/store_file_rescue.hpp"
#include "platform/prefs/wal_checkpointer.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

namespace sf {
namespace {

// Runs `sql` and keeps the first column of its first row ("" when none).
// Returns false when SQLite reports a failure (see sqlite3_errmsg).
bool query(sqlite3* db, const char* sql, std::string& firstValue) {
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
    return rc == SQLITE_DONE || rc == SQLITE_OK;
}

// Looks at the file before SQLite does: opening a file that is not a database
// makes SQLite discard its -wal and -shm companions, which we want to keep.
bool looksLikeDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0)
        return true; // absent or empty: SQLite starts a new database in it
    static constexpr char kMagic[] = "SQLite format 3";
    char header[sizeof kMagic] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(header, sizeof header);
    return in.gcount() == sizeof header && std::equal(header, header + sizeof header, kMagic);
}

// While a file is still being judged, closing it must not write to it: no
// checkpoint into a damaged database, and no deleting the log that goes with it.
void keepFilesOnClose(sqlite3* db, bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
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
    const int code = open(reason);
    if (code == SQLITE_OK)
        return;
    close();
    // Another instance holding a lock, or no memory, says nothing about the file.
    const bool fileAtFault = code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_NOMEM;
    if (fileAtFault && std::filesystem::exists(file_, ec)) {
        if (auto aside = moveStoreFileAside(file_)) {
            log("Preference store " + file_.string() + " is unusable (" + reason + "); moved it to " +
                aside->string() + " and started a fresh store");
            if (open(reason) == SQLITE_OK)
                return;
            close();
        } else {
            reason += "; it could not be moved aside";
        }
    }
    log("Preference store " + file_.string() + " could not be opened (" + reason +
        "); preferences last for this run only");
}

SqlitePreferenceStore::~SqlitePreferenceStore() { close(); }

int SqlitePreferenceStore::open(std::string& reason) {
    values_.clear();
    if (!looksLikeDatabase(file_)) {
        reason = "file is not a database";
        return SQLITE_NOTADB;
    }
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_NOMEM;
    }
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    keepFilesOnClose(db_, true);
    const auto failed = [&] {
        reason = sqlite3_errmsg(db_);
        return sqlite3_errcode(db_) & 0xff;
    };

    // Judge the file before anything writes to it.
    std::string value;
    if (!query(db_, "PRAGMA integrity_check", value))
        return failed();
    if (value != "ok") {
        reason = "integrity check: " + value;
        return SQLITE_CORRUPT;
    }
    std::string hasTable;
    if (!query(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", hasTable))
        return failed();
    if (!hasTable.empty()) {
        sqlite3_stmt* all = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &all, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(all)) != SQLITE_ROW)
                break;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            const int length = sqlite3_column_bytes(all, 0);
            if (!key)
                continue; // a row no game code could have written or could read
            values_.insert_or_assign(std::string(key, static_cast<std::size_t>(length)),
                                     clampToInt32(sqlite3_column_int64(all, 1)));
        }
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE)
            return failed();
    }

    if (!query(db_, "PRAGMA journal_mode=WAL", value))
        return failed();
    if (value != "wal") {
        reason = "cannot use write-ahead logging (journal mode " + value + ")";
        return SQLITE_CANTOPEN;
    }
    // In WAL mode NORMAL appends each commit to the log with write() before the
    // statement returns, so the kernel holds it even if the process dies that
    // instant; only a power cut can lose the last commits, and never consistency.
    // That is the durability a game's progress needs, at a twelfth of FULL's cost.
    if (!query(db_, options_.syncToDevice ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
               value) ||
        !query(db_,
               "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
               " WITHOUT ROWID",
               value))
        return failed();

    // An upsert touches only its own row, so another instance writing other keys
    // at the same time keeps its values.
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                           " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &remove_, nullptr) != SQLITE_OK)
        return failed();

    opened_ = true;
    keepFilesOnClose(db_, false);
    // Fold in whatever log a killed run left behind, while we are still off the frame.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Our hook replaces SQLite's automatic checkpoint, which would run inside the
    // commit that fills the log: a ~10 ms stall on whichever frame wrote it.
    sqlite3_wal_hook(db_, &SqlitePreferenceStore::onWalCommit, this);
    if (options_.checkpointFrames > 0)
        checkpointer_ = std::make_unique<WalCheckpointer>(file_, options_.busyTimeoutMs);
    return SQLITE_OK;
}

void SqlitePreferenceStore::close() {
    checkpointer_.reset();
    if (opened_) { // a file abandoned while being judged is left exactly as it was
        sqlite3_wal_hook(db_, nullptr, nullptr);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    opened_ = false;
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
