#include "platform/prefs/wal_checkpointer.hpp"

#include <sqlite3.h>

namespace sf {

WalCheckpointer::WalCheckpointer(std::filesystem::path file, int busyTimeoutMs)
    : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs), thread_([this] { run(); }) {}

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
        if (!db) {
            // No SQLITE_OPEN_CREATE: the store's own connection made the file.
            if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close_v2(db);
                db = nullptr;
                continue;
            }
            sqlite3_busy_timeout(db, busyTimeoutMs_);
        }
        // PASSIVE never waits for the writer and never blocks it; frames it cannot
        // copy yet are taken by the next request. Nothing is logged from here: the
        // log belongs to the game's thread.
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
            SQLITE_OK)
            completed_.fetch_add(1, std::memory_order_relaxed);
    }
    sqlite3_close_v2(db);
}

} // namespace sf
