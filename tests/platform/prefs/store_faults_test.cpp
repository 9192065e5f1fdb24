// Faults that are not damage to the store (a full disk, permissions, a directory,
// another program's database) never move or change the file and never lose a value
// the game was told is saved; a damaged write-ahead log is noticed and kept.
#include "platform/core/log.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "tests/platform/prefs/child_process.hpp"
#include "tests/platform/prefs/faulty_vfs.hpp"
#include "tests/platform/prefs/raw_db.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/capability.h>

namespace sf {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// What is on disk for `key`, read with plain SQLite.
std::optional<long long> onDisk(const fs::path& file, const std::string& key) {
    test::RawDb raw(file);
    return raw.value(key);
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        test::FaultyVfs::install();
        options.vfs = test::FaultyVfs::name;
        options.checkpointFrames = 0;
        options.writeLog = false; // each write on the caller's thread, checked as it returns
    }
    void TearDown() override { test::FaultyVfs::full = test::FaultyVfs::unreadable = false; }
    test::TempDir dir;
    fs::path file = dir / "prefs.db";
    SqliteStoreOptions options;
};

TEST_F(FullDisk, FailedWritesStayOwedAndAreWrittenWhenSavingWorksAgain) {
    ScopedLogCapture captured;
    {
        SqlitePreferenceStore store(file, options);
        ASSERT_TRUE(store.persistent());
        store.setInt("cash", 10);
        store.setInt("sound", 1);

        test::FaultyVfs::full = true;
        store.setInt("cash", 20);
        store.deleteKey("sound");
        store.setInt("Chapters", 2);
        EXPECT_EQ(store.getInt("cash", 0), 20); // the game goes on with the new values
        EXPECT_EQ(onDisk(file, "cash"), 10);
        EXPECT_EQ(onDisk(file, "sound"), 1);
        EXPECT_TRUE(contains(captured.lines(), "could not save \"cash\""));
        EXPECT_EQ(captured.lines().size(), 1u); // said once, not once a write
        EXPECT_NE(store.takeNotice().find("could not be saved"), std::string::npos);

        // Room again: setting the same value once more writes everything owed.
        test::FaultyVfs::full = false;
        store.setInt("cash", 20);
        EXPECT_EQ(onDisk(file, "cash"), 20);
        EXPECT_EQ(onDisk(file, "sound"), std::nullopt);
        EXPECT_EQ(onDisk(file, "Chapters"), 2);

        // Owed writes also go out with the next changed write...
        test::FaultyVfs::full = true;
        store.setInt("cash", 30);
        test::FaultyVfs::full = false;
        store.setInt("coins", 5);
        EXPECT_EQ(onDisk(file, "cash"), 30);
        EXPECT_EQ(onDisk(file, "coins"), 5);

        // ...and at the latest when the store closes.
        test::FaultyVfs::full = true;
        store.setInt("cash", 40);
        test::FaultyVfs::full = false;
        EXPECT_EQ(onDisk(file, "cash"), 30);
    }
    EXPECT_EQ(onDisk(file, "cash"), 40);
    SqlitePreferenceStore again(file);
    EXPECT_EQ(again.getInt("cash", 0), 40);
    EXPECT_EQ(again.getInt("coins", 0), 5);
    EXPECT_EQ(again.takeNotice(), "");
}

TEST_F(FullDisk, AtStartTheStoreIsKeptWhereItIsAndComesBackWithRoom) {
    {
        SqlitePreferenceStore store(file);
        store.setInt("cash", 500);
        store.setInt("Chapters", 1);
    }
    const std::string before = readFile(file);
    ScopedLogCapture captured;
    test::FaultyVfs::full = true;
    {
        SqlitePreferenceStore store(file, options);
        EXPECT_FALSE(store.persistent());
        store.setInt("cash", 1);
        ASSERT_EQ(captured.lines().size(), 1u);
        EXPECT_NE(captured.lines()[0].find("disk is full"), std::string::npos) << captured.lines()[0];
        EXPECT_NE(captured.lines()[0].find("left as it is"), std::string::npos) << captured.lines()[0];
        EXPECT_NE(store.takeNotice().find("cannot be saved"), std::string::npos);
    }
    test::FaultyVfs::full = false;
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    EXPECT_EQ(readFile(file), before);
    SqlitePreferenceStore later(file);
    EXPECT_EQ(later.getInt("cash", 0), 500);
    EXPECT_EQ(later.getInt("Chapters", 0), 1);
}

TEST_F(FullDisk, AStoreFullAtStartWritesThisRunsChangesOnTheNextChangeOrAtCloseOnceItHasRoom) {
    {
        SqlitePreferenceStore store(file);
        store.setInt("cash", 500);
        store.setInt("Chapters", 1);
        store.setInt("sound", 1);
    }
    const std::string before = readFile(file);
    ScopedLogCapture captured;
    test::FaultyVfs::full = true;
    {
        SqlitePreferenceStore store(file, options);
        ASSERT_FALSE(store.persistent());
        EXPECT_EQ(store.getInt("cash", 0), 500); // what was saved is played with
        store.setInt("cash", 600);
        store.deleteKey("sound");
        EXPECT_EQ(readFile(file), before); // each change tried the file and left it as it was
        ASSERT_EQ(captured.lines().size(), 1u);
        EXPECT_NE(captured.lines()[0].find("kept in memory"), std::string::npos) << captured.lines()[0];

        test::FaultyVfs::full = false;
        store.setInt("coins", 5); // the next change finds room and writes everything owed
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(onDisk(file, "cash"), 600);
        EXPECT_EQ(onDisk(file, "sound"), std::nullopt);
        EXPECT_EQ(onDisk(file, "coins"), 5);
        EXPECT_EQ(onDisk(file, "Chapters"), 1);
        EXPECT_TRUE(contains(captured.lines(), "can be written again"));
    }
    test::FaultyVfs::full = true;
    {
        SqlitePreferenceStore store(file, options);
        ASSERT_FALSE(store.persistent());
        store.setInt("cash", 700);
        test::FaultyVfs::full = false; // room again, but nothing changes before the close
    }
    SqlitePreferenceStore later(file);
    EXPECT_EQ(later.getInt("cash", 0), 700);
    EXPECT_EQ(later.getInt("coins", 0), 5);
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

struct NotOurs {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* said; // part of the log line
};

void PrintTo(const NotOurs& c, std::ostream* out) { *out << c.name; }

const NotOurs kNotOurs[] = {
    {"Directory",
     [](const fs::path& file) {
         fs::create_directories(file);
         writeFile(file / "inside.txt", "kept");
     },
     "is not a file"},
    {"OtherProgramsDatabase",
     [](const fs::path& file) {
         test::RawDb raw(file);
         raw.exec("CREATE TABLE scores(player TEXT, points INTEGER)");
         raw.exec("INSERT INTO scores VALUES('ada', 99)");
     },
     "another program's database"},
    {"OtherProgramsPrefsTable",
     [](const fs::path& file) {
         test::RawDb raw(file);
         raw.exec("PRAGMA application_id=1234");
         raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
         raw.exec("INSERT INTO prefs VALUES('cash', 7)");
     },
     "another program's database"},
};

class ForeignPaths : public ::testing::TestWithParam<NotOurs> {
protected:
    test::TempDir dir;
    fs::path file = dir / "prefs.db";
};

TEST_P(ForeignPaths, AreRefusedAndLeftExactlyAsTheyAre) {
    GetParam().make(file);
    const bool isDir = fs::is_directory(file);
    const std::string before = isDir ? readFile(file / "inside.txt") : readFile(file);
    ScopedLogCapture captured;
    {
        SqlitePreferenceStore store(file);
        EXPECT_FALSE(store.persistent());
        store.setInt("cash", 60); // lasts for this run
        EXPECT_EQ(store.getInt("cash", 0), 60);
        EXPECT_FALSE(store.takeNotice().empty());
    }
    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_NE(captured.lines()[0].find(GetParam().said), std::string::npos) << captured.lines()[0];
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    EXPECT_EQ(isDir ? readFile(file / "inside.txt") : readFile(file), before);
    if (!isDir) {
        test::RawDb raw(file);
        EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'prefs'"),
                  std::string(GetParam().name) == "OtherProgramsPrefsTable" ? "1" : "0");
    }
}

INSTANTIATE_TEST_SUITE_P(NotOurs, ForeignPaths, ::testing::ValuesIn(kNotOurs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreMark, NewStoresAreMarkedAndStoresFromBeforeTheMarkAreKept) {
    test::TempDir dir;
    const fs::path fresh = dir / "fresh.db", old = dir / "old.db";
    { SqlitePreferenceStore store(fresh); store.setInt("cash", 1); }
    {
        test::RawDb raw(old);
        raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
        raw.exec("INSERT INTO prefs VALUES('cash', 70)");
    }
    { SqlitePreferenceStore store(old); EXPECT_TRUE(store.persistent()); EXPECT_EQ(store.getInt("cash", 0), 70); }
    for (const auto& f : {fresh, old}) {
        test::RawDb raw(f);
        EXPECT_EQ(raw.scalar("PRAGMA application_id"), std::to_string(kApplicationId)) << f;
    }
}

// Runs `body` in a forked child and returns its report: "" when every check held, else
// the checks that failed; a report that starts with "skip: " says why it could not run.
std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe to the child";
    const pid_t pid = test::forkChild([&] {
        ::close(fds[0]);
        const std::string report = body();
        return ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1;
    });
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    const int status = test::waitStatus(pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " (the child ended with wait status " + std::to_string(status) + ")";
    return report;
}

#define CHILD_CHECK(failed, condition) \
    if (!(condition)) (failed) += std::string(#condition) + " failed at line " + std::to_string(__LINE__) + "; "

std::string lastError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Gives this process a mount namespace of its own, where it may mount: as the superuser,
// or as the superuser of a user namespace of its own. "" or why not.
std::string ownMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return lastError("unshare");
    if (uid != 0) {
        const std::pair<const char*, std::string> maps[] = {{"/proc/self/setgroups", "deny"},
                                                            {"/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"},
                                                            {"/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"}};
        for (const auto& [path, text] : maps)
            if (!(std::ofstream(path) << text)) return std::string("cannot write ") + path;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return lastError("mount");
    return "";
}

// The superuser passes every permission check by two capabilities; without them the
// file's mode binds it as it binds anyone.
bool dropFilePermissionOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Each case runs in a child that has given up the superuser's permission override, so
// that it means the same as the superuser; the read-only file system needs a mount
// namespace and is skipped, saying so, where the child cannot have one.
TEST(StorePermissions, AFileThatCannotBeReadOrWrittenSaysWhyAndIsNotMoved) {
    enum class Fault { ReadOnlyFile, NoAccess, ReadOnlyFileSystem };
    const struct { const char* name; Fault fault; const char* said; bool keepsValues; } cases[] = {
        {"read-only file", Fault::ReadOnlyFile, "read-only", true},
        {"no access", Fault::NoAccess, "Permission denied", false},
        {"read-only file system", Fault::ReadOnlyFileSystem, "read-only", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir / "prefs.db";
        { SqlitePreferenceStore store(file); store.setInt("cash", 500); }
        const std::string before = readFile(file);
        const std::string report = inChild([&]() -> std::string {
            if (c.fault == Fault::ReadOnlyFileSystem) {
                if (const std::string why = ownMountNamespace(); !why.empty())
                    return "skip: no mount namespace for a read-only file system (" + why + ")";
                if (::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                    ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                    return "skip: " + lastError("read-only bind mount");
            } else {
                fs::permissions(file, c.fault == Fault::ReadOnlyFile ? fs::perms::owner_read : fs::perms::none);
            }
            if (!dropFilePermissionOverride()) return "skip: " + lastError("capset");
            std::string failed;
            ScopedLogCapture captured;
            {
                SqlitePreferenceStore store(file);
                CHILD_CHECK(failed, !store.persistent());
                if (c.keepsValues) CHILD_CHECK(failed, store.getInt("cash", 0) == 500);
                store.setInt("cash", 600); // owed to a file it cannot write: never written
            }
            CHILD_CHECK(failed, !captured.lines().empty());
            if (!captured.lines().empty()) {
                const std::string& line = captured.lines()[0];
                if (line.find(c.said) == std::string::npos || line.find("not a database") != std::string::npos)
                    failed += "the log said: " + line + "; ";
            }
            return failed;
        });
        if (report.rfind("skip: ", 0) == 0) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << report.substr(6) << "\n";
            continue;
        }
        EXPECT_EQ(report, "");
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(asideFiles(dir.path()).empty());
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(onDisk(file, "cash"), 500);
    }
}

// A real full disk: a small tmpfs in a mount namespace of the test's own. Every value the
// store acknowledged survives the disk filling up, a close on the full disk and a start
// on it, and the failure is logged and noticed; what was owed is written once there is room.
TEST(FullDiskOnTmpfs, AcknowledgedWritesSurviveAndTheFailureIsReported) {
    test::TempDir dir;
    const std::string report = inChild([&]() -> std::string {
        if (const std::string why = ownMountNamespace(); !why.empty())
            return "skip: no mount namespace for a small tmpfs (" + why + ")";
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") != 0)
            return "skip: " + lastError("mounting a 256 KiB tmpfs");
        std::string failed;
        const fs::path file = dir / "prefs.db", filler = dir / "filler";
        ScopedLogCapture captured;
        SqliteStoreOptions options;
        options.checkpointFrames = 0; // every commit grows the log
        std::map<std::string, std::int32_t> acknowledged;
        {
            SqlitePreferenceStore store(file, options);
            CHILD_CHECK(failed, store.persistent());
            for (std::int32_t i = 0; i < 10; ++i) {
                store.setInt("a" + std::to_string(i), i);
                if (store.pendingWrites() == 0) acknowledged["a" + std::to_string(i)] = i;
            }
            CHILD_CHECK(failed, acknowledged.size() == 10);
            {
                std::ofstream fill(filler, std::ios::binary);
                const std::string block(4096, 'x');
                while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
                }
            }
            bool refused = false;
            for (std::int32_t i = 0; i < 20000 && !refused; ++i) { // until the database must grow
                store.setInt("b" + std::to_string(i), i);
                if (store.pendingWrites() == 0) acknowledged["b" + std::to_string(i)] = i;
                else refused = true;
            }
            CHILD_CHECK(failed, refused);
            CHILD_CHECK(failed, contains(captured.lines(), "could not save"));
            CHILD_CHECK(failed, store.takeNotice().find("could not be saved") != std::string::npos);
        } // closed on the full disk
        {
            SqlitePreferenceStore store(file, options); // started on the full disk
            for (const auto& [key, value] : acknowledged)
                if (store.getInt(key, -1) != value) failed += key + " lost on the full disk; ";
            store.setInt("c", 1);
            fs::remove(filler);
        } // room again before the close
        {
            SqlitePreferenceStore store(file);
            CHILD_CHECK(failed, store.persistent());
            for (const auto& [key, value] : acknowledged)
                if (store.getInt(key, -1) != value) failed += key + " lost after the disk had room again; ";
            CHILD_CHECK(failed, store.getInt("c", 0) == 1);
        }
        ::umount2(dir.path().c_str(), MNT_DETACH);
        return failed;
    });
    if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "");
}

// A store with 40 commits still in its log, as a killed run leaves it.
fs::path storeWithLog(const fs::path& dir) {
    const fs::path live = dir / "live" / "prefs.db";
    const fs::path copy = dir / "prefs.db";
    SqliteStoreOptions options;
    options.checkpointFrames = 0;
    options.writeLog = false;
    SqlitePreferenceStore store(live, options);
    for (int i = 1; i <= 40; ++i) store.setInt("key" + std::to_string(i), i);
    for (const char* suffix : {"", "-wal"}) fs::copy_file(live.string() + suffix, copy.string() + suffix);
    return copy;
}

// A store a killed run left with its log is read on a full disk too, although SQLite
// cannot make the shared memory it reads such a log through; the log is left as it is.
TEST_F(FullDisk, AStoreWithTheLogOfAKilledRunIsReadWholeAtStartAndSavedLater) {
    ASSERT_EQ(storeWithLog(dir.path()), file);
    const std::string before = readFile(file), beforeLog = readFile(file.string() + "-wal");
    ScopedLogCapture captured;
    test::FaultyVfs::full = true;
    {
        SqlitePreferenceStore store(file, options);
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(store.getInt("key1", 0), 1);
        EXPECT_EQ(store.getInt("key40", 0), 40);
        store.setInt("key40", 400);
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(readFile(file.string() + "-wal"), beforeLog);
        test::FaultyVfs::full = false;
    }
    EXPECT_TRUE(contains(captured.lines(), "can be written again"));
    SqlitePreferenceStore later(file);
    EXPECT_EQ(later.getInt("key1", 0), 1);
    EXPECT_EQ(later.getInt("key39", 0), 39);
    EXPECT_EQ(later.getInt("key40", 0), 400);
}

// A store that could not be read leaves the game playing with defaults; writing those
// later would overwrite the progress it never saw, so nothing of that run is written.
TEST_F(FullDisk, AStoreThatCouldNotBeReadAtStartIsNeverWrittenLater) {
    {
        SqlitePreferenceStore store(file);
        store.setInt("cash", 500);
    }
    const std::string before = readFile(file);
    ScopedLogCapture captured;
    test::FaultyVfs::unreadable = true;
    {
        SqlitePreferenceStore store(file, options);
        test::FaultyVfs::unreadable = false;
        ASSERT_FALSE(store.persistent());
        EXPECT_EQ(store.getInt("cash", 0), 0);
        store.setInt("cash", 10); // earned on top of the default
        EXPECT_FALSE(store.persistent());
    }
    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_NE(captured.lines()[0].find("this run only"), std::string::npos) << captured.lines()[0];
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(onDisk(file, "cash"), 500);
}

constexpr std::size_t kFrameBytes = 24 + 4096;

TEST(DamagedLog, IsDetectedKeptAsideAndTheStoreOpensWithWhatPrecedesIt) {
    test::TempDir dir;
    const fs::path file = storeWithLog(dir.path());
    const fs::path wal = file.string() + "-wal";
    std::string log = readFile(wal);
    ASSERT_GT(log.size(), 32 + 30 * kFrameBytes);
    log[32 + 20 * kFrameBytes + 24 + 100] ^= 0x55; // a page in the 21st frame
    writeFile(wal, log);

    ScopedLogCapture captured;
    SqlitePreferenceStore store(file);
    EXPECT_TRUE(store.persistent());
    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_NE(captured.lines()[0].find("write-ahead log is damaged"), std::string::npos) << captured.lines()[0];
    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 2u); // the database and its damaged log, side by side
    EXPECT_NE(captured.lines()[0].find(aside[0].string()), std::string::npos) << captured.lines()[0];
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    EXPECT_EQ(readFile(aside[1]), log);
    EXPECT_EQ(store.getInt("key1", 0), 1);
    EXPECT_FALSE(store.hasKey("key40"));
    EXPECT_NE(store.takeNotice().find(aside[0].string()), std::string::npos);
    EXPECT_EQ(store.takeNotice(), ""); // told once
}

TEST(DamagedLog, AnIntactLogOrOneCutShortByAKillIsNoDamage) {
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "intact");
        test::TempDir dir;
        const fs::path file = storeWithLog(dir.path());
        const fs::path wal = file.string() + "-wal";
        if (cut) fs::resize_file(wal, fs::file_size(wal) - kFrameBytes / 2);
        ScopedLogCapture captured;
        SqlitePreferenceStore store(file);
        EXPECT_TRUE(captured.lines().empty()) << captured.lines().front();
        EXPECT_TRUE(asideFiles(dir.path()).empty());
        EXPECT_EQ(store.getInt("key39", 0), 39);
        EXPECT_EQ(store.takeNotice(), "");
    }
}

} // namespace
} // namespace sf
