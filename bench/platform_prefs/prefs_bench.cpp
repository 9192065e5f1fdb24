// Cost of the preference store's operations, next to a bare SQLite upsert.
// Goals: a changed write at most 1.5 times a bare upsert of the same row taken in turn
// with it, none slower than 1 ms; an unchanged write at most a hundredth of an upsert;
// after 100,000 writes the log on disk under 4 MB and closing under 20 ms.
// Changed writes also report their slowest single call (max_us): a checkpoint run
// inside a commit shows up there. The 1 ms goal counts the writes during which the
// scheduler did not take the CPU away from the thread (a busy machine preempts any code
// for milliseconds); a write that waits for the disk or a lock gives the CPU up itself,
// and counts.
#include "platform/prefs/sqlite_preference_store.hpp"

#include "bench/support/goals.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "sf-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

sf::SqliteStoreOptions optionsFor(const benchmark::State& state) {
    sf::SqliteStoreOptions options;
    options.syncToDevice = state.range(0) != 0;
    return options;
}

// Times each call of `op` so the slowest one can be reported.
template <class Op>
void timedLoop(benchmark::State& state, Op op) {
    double slowest = 0;
    std::int32_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        op(++i);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
    }
    state.counters["max_us"] = slowest;
}

void BM_StoreGetInt(benchmark::State& state) {
    ScratchDir dir;
    sf::SqlitePreferenceStore store(dir.path / "prefs.db");
    store.setInt("Chapter2SelectedLevel", 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getInt("Chapter2SelectedLevel", 0));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreSetIntUnchanged(benchmark::State& state) {
    ScratchDir dir;
    sf::SqlitePreferenceStore store(dir.path / "prefs.db");
    store.setInt("Chapters", 1);
    for (auto _ : state)
        store.setInt("Chapters", 1);
    state.counters["disk_writes"] = static_cast<double>(store.diskWrites());
}
BENCHMARK(BM_StoreSetIntUnchanged);

void BM_StoreSetIntChanged(benchmark::State& state) {
    ScratchDir dir;
    sf::SqlitePreferenceStore store(dir.path / "prefs.db", optionsFor(state));
    timedLoop(state, [&](std::int32_t i) { store.setInt("cash", i); });
}
BENCHMARK(BM_StoreSetIntChanged)->ArgName("full_sync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StoreDeleteThenSet(benchmark::State& state) {
    ScratchDir dir;
    sf::SqlitePreferenceStore store(dir.path / "prefs.db", optionsFor(state));
    timedLoop(state, [&](std::int32_t) {
        store.deleteKey("healthPack1");
        store.setInt("healthPack1", 1);
    });
}
BENCHMARK(BM_StoreDeleteThenSet)->ArgName("full_sync")->Arg(0)->Unit(benchmark::kMicrosecond);

// The same upsert on a bare connection with SQLite's own automatic checkpoints.
void BM_RawSqliteUpsert(benchmark::State& state) {
    ScratchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path / "raw.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, state.range(0) ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, value) VALUES('cash', ?1)"
                       " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    timedLoop(state, [&](std::int32_t i) {
        sqlite3_bind_int(upsert, 1, i);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    });
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsert)->ArgName("full_sync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StoreOpen(benchmark::State& state) {
    ScratchDir dir;
    {
        sf::SqlitePreferenceStore store(dir.path / "prefs.db");
        for (int i = 0; i < 30; ++i)
            store.setInt("key" + std::to_string(i), i);
    }
    for (auto _ : state) {
        sf::SqlitePreferenceStore store(dir.path / "prefs.db");
        benchmark::DoNotOptimize(store.getInt("key1", 0));
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond);


// ---------------------------------------------------------------- goals

// A bare connection with the store's table and the same upsert, binding key and value.
class BareUpsert {
public:
    explicit BareUpsert(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
                           " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr);
    }
    ~BareUpsert() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    BareUpsert(const BareUpsert&) = delete;
    BareUpsert& operator=(const BareUpsert&) = delete;
    bool write(std::int32_t value) {
        sqlite3_bind_text(upsert_, 1, "cash", 4, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, value);
        const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        return ok;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

// Times the thread was preempted (switched out while it could have run) so far.
long preemptions() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

// A changed write of the store next to a bare upsert, one after the other in every
// iteration; and the slowest single write of the store.
void ChangedWriteAgainstBareUpsert(benchmark::State& state) {
    ScratchDir dir;
    sf::SqlitePreferenceStore store(dir.path / "prefs.db");
    BareUpsert bare(dir.path / "bare.db");
    double storeSeconds = 0, bareSeconds = 0, slowest = 0, slowestOwn = 0;
    std::int64_t preempted = 0;
    std::int32_t i = 0;
    for (auto _ : state) {
        ++i;
        const long switchedBefore = preemptions();
        double start = sf::bench::now();
        store.setInt("cash", i);
        const double took = sf::bench::now() - start;
        storeSeconds += took;
        slowest = std::max(slowest, took);
        if (preemptions() == switchedBefore)
            slowestOwn = std::max(slowestOwn, took);
        else
            ++preempted;
        start = sf::bench::now();
        if (!bare.write(i)) {
            state.SkipWithError("the bare upsert failed");
            break;
        }
        bareSeconds += sf::bench::now() - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["store_us"] = storeSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["max_us"] = slowest * 1e6;
    state.counters["max_unpreempted_us"] = slowestOwn * 1e6;
    state.counters["preempted_writes"] = static_cast<double>(preempted);
    sf::bench::atMost("changed preference write / bare upsert", storeSeconds / bareSeconds, 1.5, "x");
    sf::bench::atMost("slowest changed preference write (not preempted)", slowestOwn * 1e3, 1.0, "ms");
}
BENCHMARK(ChangedWriteAgainstBareUpsert)->Iterations(sf::bench::shortRun() ? 500 : 30000);

// Unchanged writes in batches, next to bare upserts.
void UnchangedWriteAgainstBareUpsert(benchmark::State& state) {
    ScratchDir dir;
    sf::SqlitePreferenceStore store(dir.path / "prefs.db");
    BareUpsert bare(dir.path / "bare.db");
    store.setInt("Chapters", 1);
    constexpr int kUnchanged = 1000, kBare = 10;
    double storeSeconds = 0, bareSeconds = 0;
    std::int32_t i = 0;
    for (auto _ : state) {
        double start = sf::bench::now();
        for (int k = 0; k < kUnchanged; ++k) store.setInt("Chapters", 1);
        storeSeconds += sf::bench::now() - start;
        start = sf::bench::now();
        for (int k = 0; k < kBare; ++k) bare.write(++i);
        bareSeconds += sf::bench::now() - start;
    }
    const double ratio = (storeSeconds / kUnchanged) / (bareSeconds / kBare);
    state.counters["ratio"] = ratio;
    sf::bench::atMost("unchanged preference write / bare upsert", ratio, 0.01, "x");
}
BENCHMARK(UnchangedWriteAgainstBareUpsert)->Iterations(sf::bench::shortRun() ? 20 : 500);

// Many changed writes: the log on disk afterwards, and how long closing the store takes.
void LogAndCloseAfterManyWrites(benchmark::State& state) {
    const int writes = sf::bench::shortRun() ? 2000 : 100000;
    double logBytes = 0, closeSeconds = 0;
    for (auto _ : state) {
        ScratchDir dir;
        auto store = std::make_unique<sf::SqlitePreferenceStore>(dir.path / "prefs.db");
        for (int i = 1; i <= writes; ++i)
            store->setInt("cash", i);
        // SQLite's log and the store's own, as they stand before the close.
        logBytes = 0;
        for (const char* suffix : {"-wal", ".sflog0", ".sflog1"}) {
            std::error_code ec;
            const auto size = fs::file_size(dir.path / ("prefs.db" + std::string(suffix)), ec);
            logBytes += ec ? 0.0 : static_cast<double>(size);
        }
        const double start = sf::bench::now();
        store.reset();
        closeSeconds = sf::bench::now() - start;
    }
    state.counters["writes"] = writes;
    state.counters["log_MB"] = logBytes / 1e6;
    state.counters["close_ms"] = closeSeconds * 1e3;
    sf::bench::atMost("log on disk after " + std::to_string(writes) + " writes", logBytes / 1e6, 4, "MB");
    sf::bench::atMost("closing after " + std::to_string(writes) + " writes", closeSeconds * 1e3, 20, "ms");
}
BENCHMARK(LogAndCloseAfterManyWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

SF_BENCHMARK_MAIN_WITH_GOALS();
