// What the SQLite store keeps on disk, and when it touches the disk at all.
#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "tests/platform/prefs/raw_db.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <fstream>
#include <iterator>
#include <thread>

namespace sf {
namespace {

namespace fs = std::filesystem;

// Compares the SQLite store's answers with the files it leaves, by reopening it, by reading rows
// over a separate connection and by comparing or copying the raw bytes. Inner scopes close a store
// before its file is checked, except where the test is about files in use. The options choose
// between the store's own log and direct commits, and between checkpoints on a thread or in the
// writing call, so that each way of saving is exercised.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SqliteStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // The "sablefront" directory is not made here, so the store has to create it.
    fs::path file = dir / "sablefront" / "prefs.db";
};

TEST_F(SqliteStoreTest, CreatesItsDirectoryAndKeepsValuesAcrossReopen) {
    {
        SqlitePreferenceStore store(file);
        EXPECT_TRUE(store.persistent());
        store.setInt("cash", 130);
        store.setInt("levelReached1", 2);
        store.setInt("healthPack1", 1);
        store.deleteKey("healthPack1");
    }
    EXPECT_TRUE(fs::exists(file));
    SqlitePreferenceStore reopened(file);
    EXPECT_EQ(reopened.getInt("cash", 0), 130);
    EXPECT_EQ(reopened.getInt("levelReached1", 0), 2);
    EXPECT_FALSE(reopened.hasKey("healthPack1"));
}

TEST_F(SqliteStoreTest, KeysOfOthersAreKeptUntouchedAcrossReopen) {
    {
        // This first run also creates the prefs table that the raw insert below needs.
        SqlitePreferenceStore store(file);
        store.setInt("cash", 10);
    }
    {
        test::RawDb raw(file);
        raw.exec("INSERT INTO prefs(key, value) VALUES('platform.window.width', 1280)");
    }
    {
        SqlitePreferenceStore store(file);
        EXPECT_EQ(store.getInt("platform.window.width", 0), 1280);
        store.setInt("cash", 20);
        // Deleting a key that was never written must not disturb the other rows.
        store.deleteKey("Chapters");
    }
    test::RawDb raw(file);
    EXPECT_EQ(raw.value("platform.window.width"), 1280);
    EXPECT_EQ(raw.value("cash"), 20);
}

// Everything the store keeps on disk, file by file.
std::string storeFiles(const fs::path& file) {
    // A missing file reads as empty, so the list can name files that only one way of writing uses.
    // The suffix labels make bytes that move from one file to another count as a change.
    std::string all;
    for (const char* suffix : {"", "-wal", ".sflog0", ".sflog1"})
        all += std::string(suffix) + ":" + readFile(file.string() + suffix) + "\n";
    return all;
}

TEST_F(SqliteStoreTest, WritesThatChangeNothingDoNoIo) {
    // Both ways of writing: a record appended to the store's log (left there, so only
    // the writes change the files), and a commit on the caller's thread (any commit
    // rewrites part of SQLite's log: a new frame, or a restarted header).
    for (const bool writeLog : {true, false}) {
        SCOPED_TRACE(writeLog ? "log" : "straight to SQLite");
        test::TempDir here;
        const fs::path path = here / "prefs.db";
        SqliteStoreOptions options;
        // No checkpoint may fold the log while the files are being compared.
        options.checkpointFrames = 0;
        options.writeLog = writeLog;
        options.deferApplying = true;
        SqlitePreferenceStore store(path, options);
        // Without this check both passes could silently test the same way of writing.
        ASSERT_EQ(store.logging(), writeLog);
        // The first write is a real change, so it has to come before the counter and the files are
        // recorded.
        store.setInt("Chapters", 1);
        const auto writesBefore = store.diskWrites();
        const std::string filesBefore = storeFiles(path);

        for (int frame = 0; frame < 1000; ++frame) {
            store.setInt("Chapters", 1);
            store.deleteKey("healthPack3");
            (void)store.getInt("Chapters", 0);
        }
        // The counter and the bytes are both compared, so a write the store failed to count would
        // still show up in the files.
        EXPECT_EQ(store.diskWrites(), writesBefore);
        EXPECT_EQ(storeFiles(path), filesBefore);

        store.setInt("Chapters", 2);
        EXPECT_EQ(store.diskWrites(), writesBefore + 1);
        EXPECT_NE(storeFiles(path), filesBefore);
    }
}

TEST_F(SqliteStoreTest, BackgroundCheckpointerFoldsTheLogIntoTheDatabase) {
    SqliteStoreOptions options;
    options.checkpointFrames = 8;
    {
        SqlitePreferenceStore store(file, options);
        for (int i = 0; i < 200; ++i)
            store.setInt("cash", i);
        // One deadline serves both waits, so a broken checkpointer costs five seconds at most
        // before the checks fail.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (store.backgroundCheckpoints() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GT(store.backgroundCheckpoints(), 0u);
        // The database file on its own, without its log, comes to hold the last value.
        std::optional<long long> alone;
        // An empty optional differs from 199, so a copy without the row keeps the loop going.
        while (alone != 199 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fs::copy_file(file, dir / "alone.db", fs::copy_options::overwrite_existing);
            // SQLite would read a log lying beside the copy along with it; without one, the answer
            // comes from the database file alone.
            fs::remove(dir / "alone.db-wal");
            test::RawDb copy(dir / "alone.db");
            alone = copy.value("cash");
        }
        EXPECT_EQ(alone, 199);
        // One more write after the checkpoints shows that the store still saves once its log has
        // been folded.
        store.setInt("cash", 1000);
    }
    test::RawDb raw(file);
    EXPECT_EQ(raw.integrity(), "ok");
    EXPECT_EQ(raw.value("cash"), 1000);
}

TEST_F(SqliteStoreTest, WithoutAThreadTheFillingCommitCheckpointsAndTheLogStaysShort) {
    SqliteStoreOptions options;
    options.checkpointFrames = 4;
    options.checkpointOnThread = false;
    const auto wal = fs::path(file.string() + "-wal");
    // The peak is taken after every write, as the final size would hide a long log that was folded
    // late. The limit is 16 * 4120 = 65,920 bytes, while 300 commits never folded would reach
    // about 1.2 million.
    std::uintmax_t longestLog = 0;
    {
        SqlitePreferenceStore store(file, options);
        for (int i = 0; i < 300; ++i) {
            store.setInt("cash", i);
            longestLog = std::max(longestLog, fs::file_size(wal));
        }
    }
    // A log that is never folded back grows by a page and a frame header each commit.
    EXPECT_LT(longestLog, 16u * (4096 + 24));
    test::RawDb raw(file);
    EXPECT_EQ(raw.integrity(), "ok");
    EXPECT_EQ(raw.value("cash"), 299);
}

TEST_F(SqliteStoreTest, AfterWriteSeesTheValueInTheFileAndOnlyWhenSomethingChanged) {
    // The browser copies the store's files into its own storage after each write: a
    // copy taken there must hold the write, and unchanged writes must not ask for one.
    const fs::path copy = dir / "copy.db";
    // The callback holds references to this counter and the copy's path, so both are declared
    // before the store and outlive it.
    int copies = 0;
    SqliteStoreOptions options;
    // With no checkpoint thread, nothing folds the log while the callback is copying the two
    // files.
    options.checkpointOnThread = false;
    options.afterWrite = [&] {
        ++copies;
        // A commit may still be only in the log, so the database file alone could lack the write.
        for (const char* suffix : {"", "-wal"})
            fs::copy_file(file.string() + suffix, copy.string() + suffix, fs::copy_options::overwrite_existing);
    };
    SqlitePreferenceStore store(file, options);
    // The steps share one store and run in order, and copiesAfter is a running total: "same value"
    // stays at 1 because no new copy may be asked for.
    const struct {
        const char* what;
        std::function<void()> write;
        int copiesAfter;
        std::optional<long long> cashInCopy;
    } steps[] = {
        {"new key", [&] { store.setInt("cash", 60); }, 1, 60},
        {"same value", [&] { store.setInt("cash", 60); }, 1, 60},
        {"changed value", [&] { store.setInt("cash", 130); }, 2, 130},
        {"absent key deleted", [&] { store.deleteKey("healthPack1"); }, 2, 130},
        {"key deleted", [&] { store.deleteKey("cash"); }, 3, std::nullopt},
    };
    for (const auto& step : steps) {
        step.write();
        EXPECT_EQ(copies, step.copiesAfter) << step.what;
        // After an unchanged step this reads the earlier copy again. The connection closes at the
        // end of each pass, before the next step overwrites the files.
        test::RawDb raw(copy);
        EXPECT_EQ(raw.value("cash"), step.cashInCopy) << step.what;
    }
}

TEST_F(SqliteStoreTest, LogOnDiskStaysShortThroughALongRunOfWrites) {
    // 2,000 changed writes in a row leave no pause, either way of writing; the logs
    // still stay under 4 MB (a commit of its own adds a 4 KB page to SQLite's).
    for (const bool writeLog : {true, false}) {
        SCOPED_TRACE(writeLog ? "log" : "straight to SQLite");
        test::TempDir here;
        const fs::path path = here / "prefs.db";
        SqliteStoreOptions options;
        options.writeLog = writeLog;
        {
            SqlitePreferenceStore store(path, options);
            for (int i = 0; i < 2000; ++i)
                store.setInt("cash", i);
            // Measured while the store is still open, since closing it may fold the logs and hide
            // their length.
            std::uintmax_t logs = 0;
            for (const char* suffix : {"-wal", ".sflog0", ".sflog1"}) {
                std::error_code ec;
                const auto size = fs::file_size(path.string() + suffix, ec);
                // A log that this way of writing does not use has no size; it counts as 0 instead
                // of throwing.
                logs += ec ? 0 : size;
            }
            // The limit is 4,194,304 bytes; 2,000 commits of 4,120 bytes each, never folded, would
            // come to 8,240,000.
            EXPECT_LT(logs, 4u << 20);
        }
        test::RawDb raw(path);
        EXPECT_EQ(raw.value("cash"), 1999);
    }
}

TEST_F(SqliteStoreTest, FullSyncOptionStoresTheSameValues) {
    SqliteStoreOptions full;
    full.syncToDevice = true;
    {
        SqlitePreferenceStore store(file, full);
        store.setInt("sound", -1);
    }
    // Reopened with default options: how a value was synced must not affect whether it can be
    // read.
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.getInt("sound", 0), -1);
}

TEST_F(SqliteStoreTest, UnopenableLocationKeepsValuesForTheRunAndSaysSo) {
    // A regular file in place of the parent directory makes creating the path fail even for the
    // superuser, whom file permissions would not stop.
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    const fs::path impossible = dir / "blocker" / "prefs.db";
    // Capturing starts before the store is built because the failure is logged while it opens.
    ScopedLogCapture captured;
    SqlitePreferenceStore store(impossible);
    EXPECT_FALSE(store.persistent());
    // Stops the test here unless there is exactly one line, since the checks below index the
    // first.
    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_NE(captured.lines()[0].find(impossible.string()), std::string::npos);
    EXPECT_NE(captured.lines()[0].find("this run only"), std::string::npos);
    store.setInt("cash", 5);
    EXPECT_EQ(store.getInt("cash", 0), 5);
    // The store must not clear the way by replacing the file that blocks it.
    EXPECT_TRUE(fs::is_regular_file(dir / "blocker"));
}

} // namespace
} // namespace sf
