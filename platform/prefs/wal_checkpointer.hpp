#pragma once
// Copies the write-ahead log back into the database on a thread of its own, with
// its own connection, so the few milliseconds a checkpoint takes never land on
// the frame that happened to fill the log.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace sf {

class WalCheckpointer {
public:
    // Starts the thread; it opens `file` when first asked to checkpoint.
    WalCheckpointer(std::filesystem::path file, int busyTimeoutMs);
    // Stops and joins the thread, finishing a checkpoint already under way.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for one checkpoint soon; cheap, never blocks on disk.
    void request();

    // Checkpoints completed so far.
    std::uint64_t completed() const { return completed_.load(std::memory_order_relaxed); }

private:
    void run();

    std::filesystem::path file_;
    int busyTimeoutMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    std::atomic<std::uint64_t> completed_{0};
    std::thread thread_;
};

} // namespace sf
