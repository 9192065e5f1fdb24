// Two instances writing the same store at the same time keep both sets of writes.
#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "tests/platform/prefs/child_process.hpp"
#include "tests/platform/prefs/raw_db.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace sf {
namespace {

constexpr int kWritesEach = 300;

// Opens the store, says so, waits for the start signal, then writes its own keys
// and one shared key, deleting every tenth of its keys again.
int instance(const std::filesystem::path& file, int id, int readyFd, int goFd) {
    ScopedLogCapture captured;
    {
        SqliteStoreOptions options;
        options.checkpointFrames = 32;
        SqlitePreferenceStore store(file, options);
        // Always answer, so a failed open cannot leave the parent waiting.
        char byte = store.persistent() ? 'r' : 'f';
        if (write(readyFd, &byte, 1) != 1 || byte == 'f' || read(goFd, &byte, 1) != 1) {
            for (const auto& line : captured.lines())
                fprintf(stderr, "instance %d: %s\n", id, line.c_str());
            return 3;
        }
        for (int i = 0; i < kWritesEach; ++i) {
            const std::string key = "p" + std::to_string(id) + "-" + std::to_string(i);
            store.setInt(key, i * 10 + id);
            store.setInt("shared", id * 100000 + i);
            if (i % 10 == 0)
                store.deleteKey(key);
        }
    }
    for (const auto& line : captured.lines())
        fprintf(stderr, "instance %d: %s\n", id, line.c_str());
    return captured.lines().empty() ? 0 : 5; // no failed write was logged
}

TEST(TwoInstances, WritingAtTheSameTimeKeepsBothSetsOfWrites) {
    test::TempDir dir;
    const auto file = dir / "prefs.db";
    {
        SqlitePreferenceStore store(file);
        store.setInt("cash", 42);
    }
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int id = 0; id < 2; ++id)
        children[id] = test::forkChild([&, id] { return instance(file, id, ready[1], go[0]); });

    char answers[2] = {};
    for (char& answer : answers)
        EXPECT_EQ(read(ready[0], &answer, 1), 1);
    // Both hold the store open now; a failed one has already exited.
    EXPECT_EQ(write(go[1], "gg", 2), 2);
    for (pid_t child : children) {
        const int status = test::waitStatus(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "instance status " << status;
    }

    test::RawDb raw(file);
    EXPECT_EQ(raw.integrity(), "ok");
    EXPECT_EQ(raw.value("cash"), 42);
    for (int id = 0; id < 2; ++id)
        for (int i = 0; i < kWritesEach; ++i) {
            const auto value = raw.value("p" + std::to_string(id) + "-" + std::to_string(i));
            if (i % 10 == 0)
                EXPECT_FALSE(value) << id << "-" << i;
            else
                EXPECT_EQ(value, i * 10 + id) << id << "-" << i;
        }
    const long long shared = raw.value("shared").value_or(-1);
    EXPECT_TRUE(shared == kWritesEach - 1 || shared == 100000 + kWritesEach - 1) << shared;
}

} // namespace
} // namespace sf
