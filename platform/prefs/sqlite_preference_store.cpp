#include "platform/prefs/sqlite_preference_store.hpp"

#include "platform/core/log.hpp"
#include "platform/prefs/store_file_rescue.hpp"
#include "platform/prefs/wal_checkpointer.hpp"
#include "platform/prefs/wal_check.hpp"
#include "platform/prefs/write_log.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

namespace sf {
namespace {

// What the store's two log files hold that can be trusted, the older file first.
struct LogFiles {
    std::string bytes[2];       // each file's whole content
    std::size_t good[2] = {0, 0}; // the length of its trusted records
    std::uint64_t first[2] = {0, 0}, last[2] = {0, 0};
    int older = 0;
    std::string damage;          // for the log: where a file holds a damaged record
};

bool readWhole(int fd, std::string& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

// Reads both log files of `database`, through `fds` where they are open (else by name,
// read-only).
LogFiles readLogFiles(const std::filesystem::path& database, const int fds[2]) {
    LogFiles files;
    for (int i = 0; i < 2; ++i) {
        int fd = fds ? fds[i] : -1;
        const bool own = fd < 0;
        if (own && (fd = ::open(logFile(database, i).c_str(), O_RDONLY | O_CLOEXEC)) < 0)
            continue;
        readWhole(fd, files.bytes[i]);
        if (own)
            ::close(fd);
        std::size_t offset = 0;
        std::uint64_t previous = 0;
        std::size_t records = 0;
        LogRecord record;
        LogRead read;
        while ((read = readLogRecord(files.bytes[i], offset, previous, record)) == LogRead::Record) {
            if (!records++)
                files.first[i] = record.sequence;
            previous = files.last[i] = record.sequence;
        }
        files.good[i] = offset;
        if (read == LogRead::Damaged)
            files.damage += (files.damage.empty() ? "" : "; ") + logFile(database, i).string() +
                            " holds a damaged record after " + std::to_string(records) + " good ones";
    }
    // An empty file sorts last; otherwise the file whose records began first.
    files.older = files.first[0] == 0 ? 1 : files.first[1] == 0 ? 0 : files.first[0] < files.first[1] ? 0 : 1;
    return files;
}

// Takes the log's trusted records into `values`, in the order they were made.
void overlay(const LogFiles& files, PreferenceMap& values) {
    for (const int k : {files.older, 1 - files.older}) {
        const std::string_view bytes(files.bytes[k].data(), files.good[k]);
        std::size_t offset = 0;
        LogRecord record;
        while (readLogRecord(bytes, offset, 0, record) == LogRead::Record) {
            if (record.op == LogOp::Set)
                values.insert_or_assign(std::string(record.key), record.value);
            else if (auto it = values.find(record.key); it != values.end())
                values.erase(it);
        }
    }
}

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

// What the first bytes of the file say, read before SQLite touches it: opening a
// file that is not a database makes SQLite discard its -wal and -shm companions,
// which we want to keep.
enum class Header { NewOrEmpty, Database, NotDatabase, Unreadable };

Header readHeader(const std::filesystem::path& file, std::uint32_t& applicationId, std::string& why) {
    applicationId = 0;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec == std::errc::no_such_file_or_directory || (!ec && size == 0))
        return Header::NewOrEmpty; // SQLite starts a new database in it
    if (ec) {
        why = "cannot read it (" + ec.message() + ")";
        return Header::Unreadable;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        why = std::string("cannot read it (") + std::strerror(errno) + ")";
        return Header::Unreadable;
    }
    unsigned char header[100] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    static constexpr char kMagic[] = "SQLite format 3";
    if (got < sizeof kMagic || !std::equal(kMagic, kMagic + sizeof kMagic, header))
        return Header::NotDatabase;
    if (got == sizeof header)
        applicationId = std::uint32_t(header[68]) << 24 | std::uint32_t(header[69]) << 16 |
                        std::uint32_t(header[70]) << 8 | header[71];
    return Header::Database;
}

// While a file is still being judged, closing it must not write to it: no
// checkpoint into a damaged database, and no deleting the log that goes with it.
void keepFilesOnClose(sqlite3* db, bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

// `file` as an SQLite URI, every byte outside the unreserved set percent-encoded.
std::string fileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    std::error_code ec;
    for (const unsigned char c : std::filesystem::absolute(file, ec).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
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
    const std::string name = "Preference store " + file_.string();

    // A directory, a device or another program's file is never moved or changed.
    const auto status = std::filesystem::status(file_, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        refuse(name + " is not a file; it was left as it is and preferences last for this run only");
        return;
    }
    std::uint32_t applicationId = 0;
    std::string why;
    const Header header = readHeader(file_, applicationId, why);
    if (header == Header::Unreadable) {
        refuse(name + " " + why + "; it was left as it is and preferences last for this run only");
        return;
    }
    if (header == Header::Database && applicationId != 0 && applicationId != kApplicationId) {
        refuse(name + " is another program's database; it was left untouched and preferences last for this run only");
        return;
    }
    if (header == Header::Database)
        keepDamagedLogAside();

    std::string reason;
    const Opened outcome = open(reason);
    if (outcome == Opened::Ok)
        return;
    close();
    if (outcome == Opened::NotOurs) {
        refuse(name + " is another program's database (" + reason +
               "); it was left untouched and preferences last for this run only");
        return;
    }
    if (outcome == Opened::Damaged && std::filesystem::exists(file_, ec)) {
        if (auto aside = moveStoreFileAside(file_)) {
            log(name + " is unusable (" + reason + "); moved it to " + aside->string() + " and started a fresh store");
            notice_ = "Saved progress was damaged and has been reset. The damaged file was kept as " + aside->string();
            if (open(reason) == Opened::Ok)
                return;
            close();
        } else {
            reason += "; it could not be moved aside";
        }
    }
    // A full disk, an I/O error or a permission problem is no damage: the file stays
    // where it is, and the game runs on whatever could be read from it. When all of it
    // could be read, the changes of this run are owed to it and written as soon as it
    // opens again; when not, writing them could overwrite progress the game never saw.
    if (!valuesKnown_ && header == Header::Database)
        readAlone();
    retryable_ = valuesKnown_;
    refuse(name + " could not be opened (" + reason + "); it was left as it is and preferences " +
           (retryable_ ? "are kept in memory and saved as soon as it can be written" : "last for this run only"));
}

void SqlitePreferenceStore::refuse(const std::string& message) {
    log(message);
    notice_ = "Progress cannot be saved: " + message;
}

void SqlitePreferenceStore::keepDamagedLogAside() {
    const std::filesystem::path wal = file_.string() + "-wal";
    const auto damage = checkWal(wal);
    if (!damage)
        return;
    const std::string name = "Preference store " + file_.string();
    if (auto aside = copyStoreFilesAside(file_)) {
        log(name + ": its write-ahead log is damaged (" + damage->what +
            "); values written after the damage are lost; kept the damaged files as " + aside->string() + " and " +
            aside->string() + "-wal");
        notice_ = "Some saved progress was damaged and could not be read. The damaged files were kept as " +
                  aside->string();
    } else {
        log(name + ": its write-ahead log is damaged (" + damage->what +
            "); values written after the damage are lost, and the damaged files could not be copied aside");
        notice_ = "Some saved progress was damaged and could not be read.";
    }
}

std::string SqlitePreferenceStore::takeNotice() {
    std::string n;
    n.swap(notice_);
    return n;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!opened_ && retryable_ && !pending_.empty() && !reopen())
        log("Preference store " + file_.string() + ": " + std::to_string(pending_.size()) +
            " values could not be saved before closing");
    close();
}

void SqlitePreferenceStore::readAlone() {
    // A store in write-ahead-log mode is read through shared memory and its log. A full
    // disk cannot give the shared memory: in exclusive locking mode SQLite keeps that index
    // in its own memory. A read-only file system cannot give the log either: with no log
    // beside it the file alone holds every value, and SQLite reads it as immutable.
    // Nothing is written: no checkpoint on close, and the log stays as it is.
    std::error_code ec;
    const auto logSize = std::filesystem::file_size(file_.string() + "-wal", ec);
    const bool noLog = ec == std::errc::no_such_file_or_directory || (!ec && logSize == 0);
    const auto tryRead = [this](const std::string& name, int flags, const char* first) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(name.c_str(), &db, flags, options_.vfs) == SQLITE_OK) {
            keepFilesOnClose(db, true);
            std::string value;
            if ((!first || query(db, first, value)) && query(db, "PRAGMA integrity_check", value) && value == "ok") {
                std::swap(db, db_);
                valuesKnown_ = readValues() == SQLITE_DONE;
                std::swap(db, db_);
            }
        }
        sqlite3_close_v2(db);
        if (!valuesKnown_)
            values_.clear();
    };
    tryRead(file_.string(), SQLITE_OPEN_READWRITE, "PRAGMA locking_mode=EXCLUSIVE");
    if (!valuesKnown_ && noLog)
        tryRead(fileUri(file_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Writes a killed run left in the store's own log are newer than the file.
    if (valuesKnown_)
        overlay(readLogFiles(file_, nullptr), values_);
}

bool SqlitePreferenceStore::reopen() {
    PreferenceMap kept = values_;
    std::string reason;
    if (open(reason) != Opened::Ok) {
        close();
        values_ = std::move(kept);
        return false;
    }
    // The game goes on with what it has seen: every key whose value it knows differently
    // from the file is owed, and keys only the file has (another instance wrote them) are
    // taken in, unless this run deleted them.
    for (const auto& [key, value] : kept) {
        auto it = values_.find(key);
        if (it == values_.end() || it->second != value)
            pending_.insert(key);
    }
    for (const auto& [key, value] : values_)
        if (!kept.contains(key) && !pending_.contains(key))
            kept.emplace(key, value);
    values_ = std::move(kept);
    writePending();
    if (pending_.empty())
        log("Preference store " + file_.string() + " can be written again; the values kept in memory are saved");
    return true;
}

SqlitePreferenceStore::Opened SqlitePreferenceStore::open(std::string& reason) {
    values_.clear();
    std::uint32_t applicationId = 0;
    std::string why;
    const Header header = readHeader(file_, applicationId, why);
    switch (header) {
    case Header::NotDatabase: reason = "file is not a database"; return Opened::Damaged;
    case Header::Unreadable: reason = why; return Opened::Unavailable;
    default: break;
    }
    valuesKnown_ = header == Header::NewOrEmpty; // nothing in it to lose
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options_.vfs) !=
        SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return db_ ? judge(sqlite3_errcode(db_)) : Opened::Unavailable;
    }
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    keepFilesOnClose(db_, true);
    const auto failed = [&] {
        reason = sqlite3_errmsg(db_);
        return judge(sqlite3_errcode(db_));
    };
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        valuesKnown_ = readValues() == SQLITE_DONE;
        return Opened::Unavailable;
    }

    // Another program's database is left alone: ours carry our application id, or
    // (written before the id) hold nothing but the prefs table.
    std::string value;
    if (!query(db_, "PRAGMA application_id", value))
        return failed();
    const bool marked = value == std::to_string(kApplicationId);
    if (!marked) {
        if (value != "0") {
            reason = "application id " + value;
            return Opened::NotOurs;
        }
        if (!query(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'prefs'", value))
            return failed();
        if (!value.empty()) {
            reason = "it holds a table \"" + value + "\"";
            return Opened::NotOurs;
        }
    }

    // Judge the file before anything writes to it.
    if (!query(db_, "PRAGMA integrity_check", value))
        return failed();
    if (value != "ok") {
        reason = "integrity check: " + value;
        return Opened::Damaged;
    }
    if (const int rc = readValues(); rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        // A prefs table of another shape is damage; a failing disk is not.
        return rc == SQLITE_ERROR ? Opened::Damaged : judge(rc);
    }
    valuesKnown_ = true;

    if (!query(db_, "PRAGMA journal_mode=WAL", value))
        return failed();
    if (value != "wal") {
        reason = "cannot use write-ahead logging (journal mode " + value + ")";
        return Opened::Unavailable;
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
                           &remove_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "ROLLBACK", -1, SQLITE_PREPARE_PERSISTENT, &rollback_, nullptr) != SQLITE_OK)
        return failed();
    if (!marked) // a failure here (a full disk) only leaves the mark for the next start
        query(db_, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), value);

    opened_ = true;
    keepFilesOnClose(db_, false);
    // Fold in whatever log a killed run left behind, while we are still off the frame.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Our hook replaces SQLite's automatic checkpoint, which would run inside the
    // commit that fills the log: a ~10 ms stall on whichever frame wrote it.
    sqlite3_wal_hook(db_, &SqlitePreferenceStore::onWalCommit, this);

    // The log is this instance's alone while it is open; another instance that has it
    // writes straight to the database. Writes a killed run left in it go in first.
    const bool wantLog = options_.writeLog && options_.checkpointOnThread;
    if (openLog(wantLog))
        replayLog();
    logging_ = wantLog && logFd_[0] >= 0;
    if (logging_) {
        stopping_ = false;
        applier_ = std::thread([this] { runApplier(); });
    } else if (options_.checkpointFrames > 0 && options_.checkpointOnThread) {
        checkpointer_ = std::make_unique<WalCheckpointer>(file_, options_.busyTimeoutMs);
    }
    return Opened::Ok;
}

int SqlitePreferenceStore::readValues() {
    std::string hasTable;
    if (!query(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", hasTable))
        return sqlite3_errcode(db_) & 0xff;
    if (hasTable.empty())
        return SQLITE_DONE;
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
    return rc & 0xff;
}

SqlitePreferenceStore::Opened SqlitePreferenceStore::judge(int code) {
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Opened::Damaged;
    default: return Opened::Unavailable; // full, I/O error, permission, lock, memory
    }
}

void SqlitePreferenceStore::close() {
    stopApplier();
    checkpointer_.reset();
    logging_ = false; // what is still owed goes straight to the database
    if (opened_) {
        std::lock_guard lock(applyMutex_);
        if (!applyQueued())
            log("Preference store " + file_.string() + ": its log could not be applied before closing (" +
                sqlite3_errmsg(db_) + "); it is applied when the store next opens");
        else
            for (const int fd : logFd_)
                if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
                    // holds an end mark at its start already
                }
    }
    if (opened_ && !pending_.empty()) {
        writePending();
        if (!pending_.empty())
            log("Preference store " + file_.string() + ": " + std::to_string(pending_.size()) +
                " values could not be saved before closing");
    }
    if (opened_) { // a file abandoned while being judged is left exactly as it was
        sqlite3_wal_hook(db_, nullptr, nullptr);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    for (sqlite3_stmt** statement : {&upsert_, &remove_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    closeLog();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    opened_ = false;
}

int SqlitePreferenceStore::onWalCommit(void* self, sqlite3* db, const char* name, int frames) {
    auto* store = static_cast<SqlitePreferenceStore*>(self);
    const int limit = store->options_.checkpointFrames;
    if (limit <= 0)
        return SQLITE_OK;
    if (store->logging_) {
        // The applier's commits: the log is folded in on the same thread.
        int logFrames = -1, backfilled = -1;
        if (frames >= limit &&
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &backfilled) == SQLITE_OK &&
            backfilled > 0)
            store->checkpoints_.fetch_add(1, std::memory_order_relaxed);
        return SQLITE_OK;
    }
    if (!store->checkpointer_) {
        // No thread of its own: the commit that fills the log folds it in.
        if (frames >= limit && !store->options_.checkpointOnThread)
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    store->checkpointer_->noteCommit();
    if (frames >= limit)
        store->checkpointer_->request();
    // Only writes that leave the background checkpointer no pause get here (hundreds in
    // a row); the writer then folds the log in itself, so the log on disk stays bounded.
    if (frames >= kLogLimitFrames)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

std::uint64_t SqlitePreferenceStore::backgroundCheckpoints() const {
    return checkpoints_.load(std::memory_order_relaxed) + (checkpointer_ ? checkpointer_->completed() : 0);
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
    if (it != values_.end() && it->second == value) {
        if (!pending_.empty() && pending_.find(key) != pending_.end()) {
            // set again while its write is still owed: try once more
            if (db_)
                writePending();
            else
                reopen();
        }
        return;
    }
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    if (!db_) {
        owe(key);
        return;
    }
    if (!pending_.empty())
        writePending();
    save(key, &value);
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    if (!db_) {
        owe(key);
        return;
    }
    if (!pending_.empty())
        writePending();
    save(key, nullptr);
}

void SqlitePreferenceStore::owe(std::string_view key) {
    // A store that could not be opened at start owes this run's changes to its file, and
    // each change tries the file again.
    if (!retryable_)
        return;
    if (pending_.find(key) == pending_.end())
        pending_.emplace(key);
    reopen();
}

bool SqlitePreferenceStore::execute(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    ++diskWrites_;
    const bool saved = sqlite3_step(statement) == SQLITE_DONE;
    if (!saved)
        writeFailed(key);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (saved && options_.afterWrite)
        options_.afterWrite();
    return saved;
}

void SqlitePreferenceStore::writeFailed(std::string_view key) {
    // The value stays in memory and its write stays owed until writing works again.
    if (pending_.find(key) == pending_.end())
        pending_.emplace(key);
    if (failing_)
        return;
    failing_ = true;
    const std::string why = sqlite3_errmsg(db_);
    log("Preference store " + file_.string() + ": could not save \"" + std::string(key) + "\" (" + why +
        "); it is kept and written when saving works again");
    if (!failureNoticed_)
        notice_ = "Progress could not be saved (" + why + "). It is kept and saved as soon as the device has room.";
    failureNoticed_ = true;
}

void SqlitePreferenceStore::writePending() {
    // Each owed key gets its value as it is now (or its deletion); stop at the first
    // failure, the disk is still refusing.
    while (!pending_.empty()) {
        const std::string key = *pending_.begin();
        auto it = values_.find(key);
        if (!save(key, it != values_.end() ? &it->second : nullptr))
            return;
        pending_.erase(key);
    }
    if (failing_)
        log("Preference store " + file_.string() + ": saving works again; every kept value is saved");
    failing_ = false;
}

} // namespace sf

namespace sf {

bool SqlitePreferenceStore::save(std::string_view key, const std::int32_t* value) {
    if (logging_ && key.size() <= kLogMaxKey) {
        if (appendToLog(key, value)) {
            ++diskWrites_;
            if (options_.afterWrite)
                options_.afterWrite();
            return true;
        }
        if (!logRefused_)
            log("Preference store " + file_.string() + ": its log cannot be written (" + std::strerror(errno) +
                "); writes go straight to the database while it cannot");
        logRefused_ = true;
    }
    return saveDirect(key, value);
}

bool SqlitePreferenceStore::saveDirect(std::string_view key, const std::int32_t* value) {
    std::lock_guard lock(applyMutex_);
    // Records of earlier writes go first, or an older value could land after this one.
    if (!applyQueued()) {
        writeFailed(key);
        return false;
    }
    if (value)
        sqlite3_bind_int(upsert_, 2, *value);
    return execute(value ? upsert_ : remove_, key);
}

bool SqlitePreferenceStore::openLog(bool create) {
    // Without `create` only a log a run before this one left is taken up.
    bool exists = create;
    for (int i = 0; i < 2 && !exists; ++i)
        exists = ::access(logFile(file_, i).c_str(), F_OK) == 0;
    if (!exists)
        return false;
    for (int i = 0; i < 2; ++i)
        if ((logFd_[i] = ::open(logFile(file_, i).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) < 0) {
            if (create)
                log("Preference store " + file_.string() + ": cannot open its log " + logFile(file_, i).string() +
                    " (" + std::strerror(errno) + "); writes go straight to the database");
            closeLog();
            return false;
        }
    // Held while the store is open; released by the kernel when the process dies.
    if (::flock(logFd_[0], LOCK_EX | LOCK_NB) != 0) {
        closeLog();
        return false;
    }
    return true;
}

void SqlitePreferenceStore::closeLog() {
    for (int& fd : logFd_)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    for (int k = 0; k < 2; ++k) {
        queued_[k].clear();
        hasRecords_[k].store(false);
    }
    active_ = 0;
    state_[0].store(kOwned);
    state_[1].store(kFree);
}

void SqlitePreferenceStore::replayLog() {
    LogFiles files = readLogFiles(file_, logFd_);
    if (!files.damage.empty())
        log("Preference store " + file_.string() + ": its log is damaged (" + files.damage +
            "); the records from there on were not used");
    overlay(files, values_);
    nextSequence_ = std::max(files.last[0], files.last[1]) + 1;
    for (int k = 0; k < 2; ++k) {
        // Appends must follow the trusted records, never a damaged or unfinished one.
        if (files.good[k] < files.bytes[k].size() && ::ftruncate(logFd_[k], static_cast<off_t>(files.good[k])) != 0)
            files.good[k] = 0;
        queued_[k].assign(files.bytes[k], 0, files.good[k]);
        queued_[k].reserve(64 * 1024);
    }
    record_.reserve(256);
    active_ = 1 - files.older;
    for (int k = 0; k < 2; ++k)
        hasRecords_[k].store(!queued_[k].empty());
    state_[active_].store(kOwned);
    state_[1 - active_].store(queued_[1 - active_].empty() ? kFree : kHanded);
    std::lock_guard lock(applyMutex_);
    applyQueued(); // when SQLite refuses, the records stay and the applier tries again
}

bool SqlitePreferenceStore::appendToLog(std::string_view key, const std::int32_t* value) {
    record_.clear();
    LogRecord record;
    record.sequence = nextSequence_;
    record.op = value ? LogOp::Set : LogOp::Delete;
    record.value = value ? *value : 0;
    record.key = key;
    encodeLogRecord(record_, record);
    record_.append(kLogEnd, sizeof kLogEnd); // overwritten by the next record
    int expected = kOwned;
    if (!state_[active_].compare_exchange_strong(expected, kAppending, std::memory_order_acq_rel,
                                                 std::memory_order_acquire)) {
        if (expected == kHanded) // the applier took it, once the other file was empty
            active_ = 1 - active_;
        state_[active_].store(kAppending, std::memory_order_relaxed);
    }
    const int index = active_;
    const std::size_t offset = queued_[index].size();
    // One write within one page: a kill after it returns leaves the whole record in the
    // kernel's hands, and a kill during it leaves the end mark before it in place. A record
    // that would cross a page starts the next one; only then does the mark before it say so.
    const std::size_t start =
        offset / kLogPage == (offset + record_.size() - 1) / kLogPage ? offset : (offset / kLogPage + 1) * kLogPage;
    const ssize_t written = ::pwrite(logFd_[index], record_.data(), record_.size(), static_cast<off_t>(start));
    bool ok = written == static_cast<ssize_t>(record_.size());
    if (ok && start != offset)
        ok = ::pwrite(logFd_[index], kLogNextPage, sizeof kLogNextPage, static_cast<off_t>(offset)) ==
             sizeof kLogNextPage;
    if (ok && options_.syncToDevice)
        ok = ::fdatasync(logFd_[index]) == 0;
    const int error = errno;
    if (!ok && written > 0 && ::pwrite(logFd_[index], kLogEnd, sizeof kLogEnd, static_cast<off_t>(offset)) < 0) {
        // left as it is: the end mark before it still stands unless this write replaced it
    }
    if (ok) {
        std::string& queued = queued_[index];
        if (start != offset) {
            queued.append(kLogNextPage, sizeof kLogNextPage);
            queued.resize(start, '\0');
        }
        queued.append(record_, 0, record_.size() - sizeof kLogEnd);
        hasRecords_[index].store(true, std::memory_order_relaxed);
    }
    state_[index].store(kOwned, std::memory_order_release);
    // Hand the file over when the applier has nothing, and go on in the other one.
    if (ok && !options_.deferApplying && state_[1 - index].load(std::memory_order_acquire) == kFree) {
        int owned = kOwned;
        if (state_[index].compare_exchange_strong(owned, kHanded, std::memory_order_acq_rel)) {
            active_ = 1 - index;
            state_[active_].store(kOwned, std::memory_order_relaxed);
            handOvers_.fetch_add(1, std::memory_order_release);
            handOvers_.notify_one();
        }
    }
    if (!ok) {
        errno = written >= 0 && error == 0 ? ENOSPC : error;
        return false;
    }
    ++nextSequence_;
    return true;
}

bool SqlitePreferenceStore::applyRecords(std::string_view bytes) {
    const int began = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    if (began != SQLITE_DONE)
        return false;
    bool ok = true;
    std::size_t offset = 0;
    std::uint64_t previous = 0;
    LogRecord record;
    while (ok && readLogRecord(bytes, offset, previous, record) == LogRead::Record) {
        previous = record.sequence;
        sqlite3_stmt* statement = record.op == LogOp::Set ? upsert_ : remove_;
        sqlite3_bind_text(statement, 1, record.key.data(), static_cast<int>(record.key.size()), SQLITE_STATIC);
        if (record.op == LogOp::Set)
            sqlite3_bind_int(statement, 2, record.value);
        ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    if (ok) {
        ok = sqlite3_step(commit_) == SQLITE_DONE;
        sqlite3_reset(commit_);
    }
    if (!ok && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    return ok;
}

bool SqlitePreferenceStore::applyQueued() {
    // The applier's file first: its records are older.
    const int other = 1 - active_;
    if (state_[other].load(std::memory_order_acquire) == kHanded) {
        if (!queued_[other].empty()) {
            if (!applyRecords(queued_[other]))
                return false;
            emptyLogFile(other, true);
        }
        state_[other].store(kFree, std::memory_order_release);
    }
    // Then ours, kept from the applier meanwhile; it may have taken it a moment ago.
    int expected = kOwned;
    const bool ours = state_[active_].compare_exchange_strong(expected, kAppending, std::memory_order_acq_rel,
                                                              std::memory_order_acquire);
    bool ok = true;
    if ((ours || expected == kHanded) && !queued_[active_].empty()) {
        ok = applyRecords(queued_[active_]);
        if (ok)
            emptyLogFile(active_, true);
    }
    if (ours)
        state_[active_].store(kOwned, std::memory_order_release);
    else if (expected == kHanded && ok)
        state_[active_].store(kFree, std::memory_order_release);
    return ok;
}

void SqlitePreferenceStore::emptyLogFile(int index, bool truncate) {
    // While the store runs a file is emptied by an end mark at its start: cutting it to
    // nothing would make the next appends wait for the file system to give it blocks again.
    const bool emptied = truncate ? ::ftruncate(logFd_[index], 0) == 0
                                  : ::pwrite(logFd_[index], kLogEnd, sizeof kLogEnd, 0) == sizeof kLogEnd;
    if (!emptied) {
        // committed already: a replay of these records after a kill changes nothing
    }
    queued_[index].clear();
    hasRecords_[index].store(false, std::memory_order_relaxed);
}

int SqlitePreferenceStore::takeWork() {
    for (int k = 0; k < 2; ++k)
        if (state_[k].load(std::memory_order_acquire) == kHanded)
            return k;
    for (int k = 0; k < 2; ++k)
        if (hasRecords_[k].load(std::memory_order_acquire) && state_[1 - k].load(std::memory_order_acquire) == kFree) {
            int owned = kOwned;
            if (state_[k].compare_exchange_strong(owned, kHanded, std::memory_order_acq_rel))
                return k;
            return -2;
        }
    return -1;
}

void SqlitePreferenceStore::runApplier() {
    // The game's thread appends to one file and hands it over when this thread has none;
    // this thread commits it and empties it. Nothing is logged from here: the log belongs
    // to the game's thread.
    using namespace std::chrono_literals;
    bool failed = false, logToFold = false;
    for (;;) {
        int drain = -1;
        {
            std::unique_lock lock(wakeMutex_);
            if (options_.deferApplying) {
                wake_.wait(lock, [this] { return stopping_; });
                return;
            }
            if (failed) // SQLite refused: again in a while
                wake_.wait_for(lock, 100ms, [this] { return stopping_; });
            if (stopping_)
                return;
            const auto ready = [&] { return stopping_ || (drain = takeWork()) >= 0; };
            if (!ready()) {
                if (drain == -2) {
                    wake_.wait_for(lock, 1ms, ready); // a write is under way
                } else if (logToFold && options_.checkpointFrames > 0) {
                    // 20 ms without a write: fold SQLite's log into the database, so that the
                    // file on its own holds every value and its log starts again from the beginning.
                    if (!wake_.wait_for(lock, 20ms, ready)) {
                        lock.unlock();
                        std::lock_guard apply(applyMutex_);
                        int logFrames = -1, backfilled = -1;
                        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                                      &backfilled) == SQLITE_OK &&
                            backfilled > 0)
                            checkpoints_.fetch_add(1, std::memory_order_relaxed);
                        logToFold = false;
                        continue;
                    }
                } else {
                    // Nothing anywhere: sleep until the next hand-over (or the stop); a
                    // hand-over after the count was read ends the wait at once.
                    const std::uint32_t seen = handOvers_.load(std::memory_order_acquire);
                    if (!ready()) {
                        lock.unlock();
                        handOvers_.wait(seen, std::memory_order_acquire);
                        continue;
                    }
                }
            }
            if (stopping_)
                return;
        }
        if (drain < 0)
            continue;
        {
            std::lock_guard apply(applyMutex_);
            // The game's thread may have committed it meanwhile (a write that cannot go to
            // the log goes straight to the database, after everything before it).
            failed = false;
            if (state_[drain].load(std::memory_order_acquire) == kHanded) {
                if (!queued_[drain].empty())
                    failed = !applyRecords(queued_[drain]);
                if (!failed) {
                    emptyLogFile(drain, false);
                    state_[drain].store(kFree, std::memory_order_release);
                }
            }
        }
        logToFold = logToFold || !failed;
    }
}

void SqlitePreferenceStore::stopApplier() {
    if (!applier_.joinable())
        return;
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    handOvers_.fetch_add(1, std::memory_order_release);
    handOvers_.notify_all();
    applier_.join();
    stopping_ = false;
}

} // namespace sf
