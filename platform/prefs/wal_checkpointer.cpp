#include "platform/prefs/wal_checkpointer.hpp"

#include <sqlite3.h>

#include <chrono>

namespace sf {

WalCheckpointer::WalCheckpointer(std::filesystem::path file, int busyTimeoutMs, int quietMs)
    : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs), quietMs_(quietMs), thread_([this] { run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WalCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        if (pending_)
            return;
        pending_ = true;
    }
    wake_.notify_one();
}

namespace {

// A connection that has read the database once: only then has it opened the log and its
// index, and only then does a checkpoint through it copy anything.
sqlite3* openForCheckpoints(const std::filesystem::path& file, int busyTimeoutMs) {
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: the store's own connection made the file.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &read, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(read);
    sqlite3_finalize(read);
    if (rc != SQLITE_ROW) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

} // namespace

// False when asked to stop while waiting.
bool WalCheckpointer::waitForQuiet() {
    for (;;) {
        const std::uint64_t seen = commits_.load(std::memory_order_relaxed);
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(quietMs_), [this] { return stopping_; }))
            return false;
        if (commits_.load(std::memory_order_relaxed) == seen)
            return true;
    }
}

void WalCheckpointer::run() {
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || stopping_; });
            if (stopping_)
                break;
            pending_ = false;
        }
        if (!waitForQuiet())
            break;
        if (!db && !(db = openForCheckpoints(file_, busyTimeoutMs_)))
            continue;
        // PASSIVE never waits for the writer and never blocks it; frames it cannot
        // copy yet are taken by the next request. Nothing is logged from here: the
        // log belongs to the game's thread.
        int logFrames = -1, backfilled = -1;
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &backfilled) ==
                SQLITE_OK &&
            backfilled > 0) {
            backfilled_.fetch_add(static_cast<std::uint64_t>(backfilled), std::memory_order_relaxed);
            completed_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    sqlite3_close_v2(db);
}

} // namespace sf
