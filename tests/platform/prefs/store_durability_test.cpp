// A write that has returned survives the process being killed at any moment after.
#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "platform/prefs/wal_check.hpp"
#include "tests/platform/prefs/child_process.hpp"
#include "tests/platform/prefs/faulty_vfs.hpp"
#include "tests/platform/prefs/raw_db.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <map>
#include <random>

namespace sf {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kOpened = 0;

// Reports kOpened through `ackFd` once the store is open, then writes increasing
// values to "counter" and to this round's key, reporting each value only after
// both writes have returned and are on disk. With `diskFills`, the disk is full for
// a few writes now and then: those values are not on disk and not reported until
// saving works again. Never ends.
int endlessWriter(const fs::path& file, int round, int ackFd, bool diskFills) {
    ScopedLogCapture quiet; // the full disk's log lines
    SqliteStoreOptions options;
    options.checkpointFrames = 64; // kills also land inside background checkpoints
    if (diskFills) {
        test::FaultyVfs::install();
        options.vfs = test::FaultyVfs::name;
    }
    SqlitePreferenceStore store(file, options);
    if (!store.persistent() || write(ackFd, &kOpened, sizeof kOpened) != sizeof kOpened)
        return 3;
    const std::string roundKey = "round" + std::to_string(round);
    for (std::int32_t v = store.getInt("counter", 0) + 1;; ++v) {
        if (diskFills)
            test::FaultyVfs::full = v % 16 >= 12;
        store.setInt("counter", v);
        store.setInt(roundKey, v);
        if (store.pendingWrites() == 0 && write(ackFd, &v, sizeof v) != sizeof v)
            return 4;
    }
}

// Copies the files a killed run left, so checking them does not tidy up the
// original before the next round opens it.
fs::path snapshot(const fs::path& file, const fs::path& into) {
    fs::remove_all(into);
    fs::create_directories(into);
    for (const char* suffix : {"", "-wal", ".sflog0", ".sflog1"})
        if (fs::exists(file.string() + suffix))
            fs::copy_file(file.string() + suffix, (into / "prefs.db").string() + suffix);
    return into / "prefs.db";
}

TEST(StoreDurability, EveryAcknowledgedWriteSurvivesSigkill) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    std::map<std::string, long long> settled; // round keys no later round writes
    std::int32_t lastAcked = 0;
    int roundsKilledWhileWriting = 0;

    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every fourth round the disk fills now and then, so kills land in failed
        // writes and in the writes that catch up after them.
        const bool diskFills = round % 4 == 1;
        int ack[2];
        ASSERT_EQ(pipe(ack), 0);
        const pid_t child = test::forkChild([&] {
            close(ack[0]);
            return endlessWriter(file, round, ack[1], diskFills);
        });
        close(ack[1]);
        std::int32_t value = -1;
        // Every third kill counts from the fork, so it may land while the store opens.
        // The others wait for the first acknowledged write, so they land among the writes
        // however loaded the machine is.
        std::int32_t firstAck = 0;
        if (round % 3 != 0) {
            do {
                ASSERT_EQ(read(ack[0], &value, sizeof value), sizeof value);
            } while (value == kOpened);
            firstAck = value;
        }
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(child, SIGKILL);

        std::int32_t lastThisRound = firstAck;
        while (read(ack[0], &value, sizeof value) == sizeof value)
            if (value != kOpened)
                lastThisRound = value;
        close(ack[0]);
        const int status = test::waitStatus(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
        if (lastThisRound > 0) {
            lastAcked = lastThisRound;
            ++roundsKilledWhileWriting;
        }

        const fs::path copy = snapshot(file, dir / "check");
        EXPECT_FALSE(checkWal(copy.string() + "-wal")) << "a kill is no damage to the log";
        {
            // Opening takes in what the store's own log still held; a kill is no damage to it.
            ScopedLogCapture captured;
            SqlitePreferenceStore reopened(copy);
            EXPECT_TRUE(reopened.persistent());
            EXPECT_TRUE(captured.lines().empty()) << captured.lines().front();
        }
        test::RawDb raw(copy);
        ASSERT_EQ(raw.integrity(), "ok");
        const long long counter = raw.value("counter").value_or(0);
        EXPECT_GE(counter, lastAcked);
        if (!diskFills) {
            EXPECT_LE(counter, lastAcked + 1); // at most the one write the kill cut short
        }
        const std::string roundKey = "round" + std::to_string(round);
        EXPECT_GE(raw.value(roundKey).value_or(0), lastThisRound);
        for (const auto& [key, expected] : settled)
            EXPECT_EQ(raw.value(key), expected) << key;
        if (auto stored = raw.value(roundKey))
            settled[roundKey] = *stored;
        lastAcked = static_cast<std::int32_t>(counter);
    }
    // Most kills must land among the writes, or nothing was tested.
    EXPECT_GE(roundsKilledWhileWriting, 120);

    ScopedLogCapture captured;
    SqlitePreferenceStore store(file);
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(captured.lines().empty());
    EXPECT_EQ(store.getInt("counter", 0), lastAcked);
}

} // namespace
} // namespace sf
