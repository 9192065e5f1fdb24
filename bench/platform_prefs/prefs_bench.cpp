// Cost of the preference store's operations, next to a bare SQLite upsert.
// Changed writes also report their slowest single call (max_us): a checkpoint run
// inside a commit shows up there.
#include "platform/prefs/sqlite_preference_store.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

} // namespace

BENCHMARK_MAIN();
