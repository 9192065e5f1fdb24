#pragma once
// Copies the write-ahead log back into the database on a thread of its own, with
// its own connection, so the few milliseconds a checkpoint takes never land on
// the frame that happened to fill the log. It waits for a pause in the writes
// first: a checkpoint's syncs beside a burst of commits slow every one of them,
// and only a checkpoint that catches up with the log lets the next write start
// the log again from its beginning.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace sf {

class WalCheckpointer {
public:
    // Starts the thread; it opens `file` when first asked to checkpoint. It waits for
    // `quietMs` without a commit before each checkpoint.
    WalCheckpointer(std::filesystem::path file, int busyTimeoutMs, int quietMs = 20);
    // Stops and joins the thread, finishing a checkpoint already under way.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for one checkpoint soon; cheap, never blocks on disk.
    void request();
    // Tells it a commit happened (from the store's commit hook); cheap.
    void noteCommit() { commits_.fetch_add(1, std::memory_order_relaxed); }

    // Checkpoints that copied pages back into the database.
    std::uint64_t completed() const { return completed_.load(std::memory_order_relaxed); }
    // Log frames those checkpoints copied.
    std::uint64_t backfilledFrames() const { return backfilled_.load(std::memory_order_relaxed); }

private:
    void run();

    bool waitForQuiet();

    std::filesystem::path file_;
    int busyTimeoutMs_;
    int quietMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    std::atomic<std::uint64_t> commits_{0};
    std::atomic<std::uint64_t> completed_{0};
    std::atomic<std::uint64_t> backfilled_{0};
    std::thread thread_;
};

} // namespace sf
