// Saved-progress key names and the typed operations on their values.
#include "platform/prefs/memory_preference_store.hpp"
#include "progress/keys.hpp"
#include "progress/stored_values.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace sf::progress {
namespace {

// The expected names are spelled out, odd spellings such as "grenate" included, because a changed
// key would no longer find values already saved under the old one.
TEST(ProgressKeys, AreSpelledAsTheSavedDataHasThem) {
    EXPECT_EQ(keys::cash, "cash");
    EXPECT_EQ(keys::sound, "sound");
    EXPECT_EQ(keys::chapters, "Chapters");
    EXPECT_EQ(keys::weapon1Ammo, "weapon1Ammo");
    // Chapters are counted from 0 in code and from 1 in the key, so index 2 gives
    // "Chapter3SelectedLevel"; item numbers start at 1 and go in unchanged.
    EXPECT_EQ(selectedLevelKey(0), "Chapter1SelectedLevel");
    EXPECT_EQ(selectedLevelKey(2), "Chapter3SelectedLevel");
    EXPECT_EQ(levelReachedKey(0), "levelReached1");
    EXPECT_EQ(levelReachedKey(2), "levelReached3");
    EXPECT_EQ(itemKey(ItemCategory::Guns, 1), "weaponSelect1");
    EXPECT_EQ(itemKey(ItemCategory::Guns, 5), "weaponSelect5");
    EXPECT_EQ(itemKey(ItemCategory::Health, 3), "healthPack3");
    EXPECT_EQ(itemKey(ItemCategory::Equipment, 2), "grenate2");
    EXPECT_EQ(itemKey(ItemCategory::Medieval, 1), "medeival1");
}

TEST(ProgressKeys, IndicesOutsideTheirRangeHaveNoKey) {
    // The valid indices are 0 to 2. With INT_MAX, adding 1 for the key's number before checking
    // the range would overflow.
    for (int chapter : {-1, 3, 4, INT_MAX}) {
        EXPECT_FALSE(selectedLevelKey(chapter)) << chapter;
        EXPECT_FALSE(levelReachedKey(chapter)) << chapter;
    }
    EXPECT_FALSE(itemKey(ItemCategory::Guns, 0));
    EXPECT_FALSE(itemKey(ItemCategory::Guns, 6));
    EXPECT_FALSE(itemKey(ItemCategory::Health, 4));
    EXPECT_FALSE(itemKey(ItemCategory::Equipment, -1));
    EXPECT_FALSE(itemKey(ItemCategory::Medieval, 4));
}

TEST(ProgressKeys, TheFourteenItemKeysAreDistinct) {
    std::set<std::string_view> all;
    for (auto category : {ItemCategory::Guns, ItemCategory::Health, ItemCategory::Equipment,
                          ItemCategory::Medieval})
        for (int n = 1; n <= itemCount(category); ++n)
            all.insert(*itemKey(category, n));
    // Five guns and three of each other category make 14; a repeated key would collapse in the set
    // and lower the count.
    EXPECT_EQ(all.size(), 14u);
}

TEST(IsOwned, OnlyTheItemsOwnNumberMarksItOwned) {
    MemoryPreferenceStore store;
    const auto gun3 = *itemKey(ItemCategory::Guns, 3);
    EXPECT_FALSE(isOwned(store, gun3, 3));
    for (int stored : {0, 1, 2, 4, -3}) {
        store.setInt(gun3, stored);
        EXPECT_FALSE(isOwned(store, gun3, 3)) << stored;
    }
    store.setInt(gun3, 3);
    EXPECT_TRUE(isOwned(store, gun3, 3));
}

// A read that falls back to 0 would match item number 0, so ownership has to depend on the key
// being present.
TEST(IsOwned, AbsentKeyIsNotOwnedEvenForNumberZero) {
    MemoryPreferenceStore store;
    EXPECT_FALSE(isOwned(store, "grenate1", 0));
}

struct AddCase {
    const char* name;
    // nullopt means the key is not written beforehand, so the sum starts from defaultValue.
    std::optional<std::int32_t> stored;
    std::int32_t delta;
    std::int32_t defaultValue;
    std::int32_t expected;
};

void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }

// In the first saturating case, INT_MAX - 5000 + 10000 would pass the top by 5000, so the sum is
// held at INT_MAX.
const AddCase kAddCases[] = {
    {"RewardOnEmptyBalance", std::nullopt, 60, 0, 60},
    {"AbsentKeyStartsFromTheDefaultPassed", std::nullopt, 1, 1, 2},
    {"RewardOnStoredBalance", 130, 80, 0, 210},
    {"AddCoinsNearTheTopSaturates", INT_MAX - 5000, 10000, 0, INT_MAX},
    {"AtTheTopStaysAtTheTop", INT_MAX, 70, 0, INT_MAX},
    {"NegativeDeltaSaturatesAtTheBottom", INT_MIN + 3, -10, 0, INT_MIN},
    {"NegativeDeltaInRange", 100, -30, 0, 70},
};

class AddSaturating : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddSaturating, WritesAndReturnsTheHeldSum) {
    const auto& c = GetParam();
    MemoryPreferenceStore store;
    if (c.stored)
        store.setInt(keys::cash, *c.stored);
    EXPECT_EQ(addSaturating(store, keys::cash, c.delta, c.defaultValue), c.expected);
    // The stored value is checked as well as the returned one; no expected sum is 0, so a missing
    // write would show up as the fallback.
    EXPECT_EQ(store.getInt(keys::cash, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddSaturating, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sf::progress
