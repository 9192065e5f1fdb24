// The value rules every preference store keeps, run against both stores.
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/prefs/sqlite_preference_store.hpp"
#include "tests/platform/prefs/temp_dir.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace sf {
namespace {

// Holds the memory store and the SQLite store to one set of value rules, so code written against
// the shared interface behaves the same on either. Each table row pairs a name with a factory; the
// fixture calls that factory for every test, so a rule always begins with a newly made store. The
// instantiation at the end turns each rule into one test per row, and the rules themselves use
// only the PreferenceStore interface.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const test::TempDir&)> make;
};

// gtest finds this by argument-dependent lookup and shows the name in failures instead of the raw
// bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

const StoreKind kStores[] = {
    {"Memory", [](const test::TempDir&) { return std::make_unique<MemoryPreferenceStore>(); }},
    {"Sqlite",
     [](const test::TempDir& dir) { return std::make_unique<SqlitePreferenceStore>(dir / "prefs.db"); }},
};

class PreferenceStoreRules : public ::testing::TestWithParam<StoreKind> {
protected:
    // Declared before the store because its factory takes the directory; in reverse order, the
    // store is destroyed first.
    test::TempDir dir;
    std::unique_ptr<PreferenceStore> store = GetParam().make(dir);
};

TEST_P(PreferenceStoreRules, AbsentKeyReturnsExactlyTheDefaultPassed) {
    // A read must not save its default: had the pass with 0 stored it, the pass with 1 would read
    // 0.
    for (int defaultValue : {0, 1, -1, 60, INT_MAX, INT_MIN}) {
        EXPECT_EQ(store->getInt("cash", defaultValue), defaultValue);
        EXPECT_FALSE(store->hasKey("cash"));
    }
}

TEST_P(PreferenceStoreRules, WriteThenReadReturnsTheValueWhateverTheDefault) {
    for (int value : {0, 7, -1, INT_MAX, INT_MIN}) {
        store->setInt("cash", value);
        EXPECT_EQ(store->getInt("cash", 0), value);
        // 12345 is none of the written values, so a store that fell back to the default would show
        // here.
        EXPECT_EQ(store->getInt("cash", 12345), value);
        EXPECT_TRUE(store->hasKey("cash"));
    }
}

TEST_P(PreferenceStoreRules, KeysAreCaseSensitive) {
    store->setInt("Chapters", 2);
    EXPECT_EQ(store->getInt("chapters", -5), -5);
    EXPECT_EQ(store->getInt("CHAPTERS", -5), -5);
    store->setInt("chapters", 9);
    EXPECT_EQ(store->getInt("Chapters", 0), 2);
    EXPECT_EQ(store->getInt("chapters", 0), 9);
}

TEST_P(PreferenceStoreRules, DeleteThenReadGivesTheReadersDefault) {
    store->setInt("Chapter1SelectedLevel", 3);
    store->setInt("cash", 80);
    store->deleteKey("Chapter1SelectedLevel");
    EXPECT_FALSE(store->hasKey("Chapter1SelectedLevel"));
    EXPECT_EQ(store->getInt("Chapter1SelectedLevel", 0), 0);
    EXPECT_EQ(store->getInt("Chapter1SelectedLevel", 1), 1);
    EXPECT_EQ(store->getInt("cash", 0), 80);
    store->deleteKey("never-written");
    EXPECT_FALSE(store->hasKey("never-written"));
}

TEST_P(PreferenceStoreRules, DeletedKeyCanBeWrittenAgain) {
    store->setInt("healthPack2", 2);
    store->deleteKey("healthPack2");
    // The same value as before the delete: a store that skips unchanged writes must count the key
    // as absent, not still as 2.
    store->setInt("healthPack2", 2);
    EXPECT_EQ(store->getInt("healthPack2", 0), 2);
}

INSTANTIATE_TEST_SUITE_P(BothStores, PreferenceStoreRules, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sf
