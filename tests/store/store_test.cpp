// The store screen on the store scene: prices, purchases, categories, stepping through
// items, coins and the reset.
#include <climits>

#include "store/store.hpp"
#include "tests/menus/menu_fixture.hpp"

using namespace sf;

namespace {

// A click changes the prefs, Store::cash and the store's own fields at once, while the labels,
// panels and buttons follow on the next frames. That is why the tests check the balance straight
// after a click but call frames() before reading what the screen shows.
class StoreScreen : public test::MenuTest {
protected:
    void openStore(int storedCash) {
        // The balance has to be stored before the scene opens, since the store starts from it.
        prefs.setInt("cash", storedCash);
        open(test::contentScene("store.json"), 3);
        // The clips are set by hand so that a test can compare lastOneShot with a known pointer
        // and tell a step from a purchase.
        store().nextSound = next;
        store().buySound = buy;
        frames();
    }
    Store& store() { return component<Store>("Store"); }
    AudioSource& speaker() { return component<AudioSource>("Store"); }
    std::string shown(const char* text) { return component<Text>(std::string("Store/") + text).text; }
    std::string price() { return shown("Details/Price"); }
    // An item for sale shows both the button and the lock; a bought one shows neither.
    bool buyOffered() { return active("Store/Details/Buy") && active("Store/Lock"); }

    AudioClip* next = clip("sfx/next");
    AudioClip* buy = clip("sfx/buy");
};

TEST_F(StoreScreen, ExactPriceBuysAndTheItemShowsBought) {
    openStore(300);
    // Two steps lead from the shotgun at index 0 to the AK47 at index 2, whose key is
    // weaponSelect3.
    click("Store/Next");
    click("Store/Next");
    frames();
    EXPECT_TRUE(active("Store/Panels/GunsPanel/AK47"));
    EXPECT_FALSE(active("Store/Panels/GunsPanel/Shotgun"));
    EXPECT_EQ(price(), "$300");
    EXPECT_EQ(shown("Details/Description"), " Name : AK47 \n Damage : 35 \n Force : 250 \n Bullets : 30/Magzine \n Rate of fire : 0.101");
    EXPECT_TRUE(buyOffered());
    click("Store/Details/Buy");
    // The balance lives in two places, the static and the stored key, and a purchase must update
    // both. 300 coins against a price of 300 leave 0, so an equal balance is enough.
    EXPECT_EQ(Store::cash, 0);
    EXPECT_EQ(pref("cash"), 0);
    EXPECT_EQ(pref("weaponSelect3"), 3);
    frames();
    EXPECT_EQ(price(), "Bought");
    EXPECT_FALSE(active("Store/Lock"));
    EXPECT_FALSE(active("Store/Details/Buy"));
    EXPECT_EQ(shown("Coins/CashText"), "0");
}

TEST_F(StoreScreen, OneCoinShortBuysNothingAndWritesTheBalanceBack) {
    openStore(99);
    EXPECT_EQ(price(), "$100");
    prefs.deleteKey("cash"); // to see that the press writes the balance back
    const int sounds = speaker().oneShotCount;
    click("Store/Details/Buy");
    // The buy sound belongs to the press, not to the sale: it plays even when the coins fall
    // short.
    EXPECT_EQ(speaker().oneShotCount, sounds + 1);
    EXPECT_EQ(speaker().lastOneShot, buy);
    EXPECT_FALSE(prefs.hasKey("weaponSelect1"));
    EXPECT_EQ(pref("cash"), 99);
    frames();
    EXPECT_EQ(price(), "$100");
    EXPECT_TRUE(buyOffered());
}

TEST_F(StoreScreen, OwnedMeansTheItemsOwnNumber) {
    // The AK47's own number is 3, so a 1 under its key does not count as owned and it is still
    // offered at $300. The MP5's key holds its own 2 and shows as bought.
    prefs.setInt("weaponSelect3", 1);
    prefs.setInt("weaponSelect2", 2);
    openStore(0);
    click("Store/Next");
    frames();
    EXPECT_EQ(price(), "Bought");
    click("Store/Next");
    frames();
    EXPECT_EQ(price(), "$300");
    EXPECT_TRUE(buyOffered());
}

TEST_F(StoreScreen, CategorySwitchShowsTheCategorysFirstItem) {
    struct Case {
        const char* button;
        // The number is the expected catergryNo and also the index into panels[] below, so the two
        // orders must agree.
        int number;
        const char* panel;
        const char* firstItem;
        const char* price;
        const char* description;
    };
    // The store opens on the guns, so they come last: each row is then a real change of category,
    // and the last one also shows the return.
    const Case cases[] = {
        {"HealthBtn", 1, "HealthPanel", "ShieldPack1", "$20", " Shield +40"},
        {"EquipmentBtn", 2, "EquipmentPanel", "Grenade1", "$20",
         " Name     : Grenate1 \n Damage : 500 \n Radise    : 7 \n Force : 10"},
        {"MedievalBtn", 3, "MedievalPanel", "Bow", "$20",
         " Name     : Bow \n Damage : 35 \n Force     : 200 \n Range    : 250\n Rate of Fire : 0.4"},
        {"GunsBtn", 0, "GunsPanel", "Shotgun", "$100",
         " Name     : Shortgun \n Damage : 30x9 \n Force     : 300 \n Bullets   : 7/Magzine \n Rate of fire : 1"},
    };
    const char* panels[] = {"GunsPanel", "HealthPanel", "EquipmentPanel", "MedievalPanel"};
    openStore(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        click("Store/Next"); // away from the first item, so the switch has to reset it
        const int sounds = speaker().oneShotCount;
        click(std::string("Store/Categories/") + c.button);
        EXPECT_EQ(speaker().oneShotCount, sounds + 1);
        EXPECT_EQ(speaker().lastOneShot, next);
        EXPECT_EQ(store().currentWeapon, 0);
        EXPECT_EQ(store().catergryNo, c.number);
        // The four flags are added as integers; a sum of 1 means exactly one category is selected.
        EXPECT_EQ(store().isGuns + store().isHealth + store().isEquipments + store().isMedievals, 1);
        frames();
        // Only the chosen category's panel may be active; the other three must be hidden by the
        // switch.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(active(std::string("Store/Panels/") + panels[i]), i == c.number);
        EXPECT_TRUE(active(std::string("Store/Panels/") + c.panel + "/" + c.firstItem));
        EXPECT_EQ(price(), c.price);
        EXPECT_EQ(shown("Details/Description"), c.description);
        // The guns button doubles as a check of the highlight, red while its category is open and
        // white again once another is chosen.
        EXPECT_EQ(component<Image>("Store/Categories/GunsBtn").color, c.number == 0 ? colors::red : colors::white);
    }
}

TEST_F(StoreScreen, StepsStopAtTheEndsWithoutASound) {
    openStore(0);
    // The shield packs are a list of three, so two steps reach the last index, 2, and a third has
    // nowhere to go.
    click("Store/Categories/HealthBtn");
    click("Store/Next");
    click("Store/Next");
    int sounds = speaker().oneShotCount;
    click("Store/Next");
    EXPECT_EQ(store().currentWeapon, 2);
    EXPECT_EQ(speaker().oneShotCount, sounds);
    click("Store/Previous");
    click("Store/Previous");
    EXPECT_EQ(store().currentWeapon, 0);
    // The count is taken again because the two steps back made sounds of their own.
    sounds = speaker().oneShotCount;
    click("Store/Previous");
    EXPECT_EQ(store().currentWeapon, 0);
    EXPECT_EQ(speaker().oneShotCount, sounds);
}

TEST_F(StoreScreen, AddCoinsAddsToTheStoredBalanceAndStopsAtTheLimit) {
    // The mode is set before the store opens, as the coin button is shown only in developer mode.
    app.setDeveloperMode(true);
    openStore(50);
    EXPECT_EQ(shown("Coins/CashText"), "50");
    click("Store/AddCoins");
    // One press adds 10000 to the stored 50.
    EXPECT_EQ(pref("cash"), 10050);
    frames();
    EXPECT_EQ(shown("Coins/CashText"), "10050");
    click("Store/Details/Buy"); // the shotgun, 100
    EXPECT_EQ(pref("cash"), 9950);

    // The key is changed behind the open store, whose own balance is 9950. Ending at INT_MAX shows
    // that the press starts from the stored value, and that adding 10000 to INT_MAX - 5 stops at
    // the limit instead of overflowing.
    prefs.setInt("cash", INT_MAX - 5);
    click("Store/AddCoins");
    EXPECT_EQ(pref("cash"), INT_MAX);
    EXPECT_EQ(Store::cash, INT_MAX);
}

TEST_F(StoreScreen, DeleteKeysResetsCoinsAndItemsOnly) {
    const char* items[] = {"weaponSelect1", "weaponSelect2", "weaponSelect3", "weaponSelect4", "weaponSelect5",
                           "healthPack1",   "healthPack2",   "healthPack3",   "grenate1",      "grenate2",
                           "grenate3",      "medeival1",     "medeival2",     "medeival3"};
    // Level progress and the sound setting share the prefs with the purchases and must survive the
    // reset with their values unchanged.
    const std::pair<const char*, int> kept[] = {{"Chapters", 1},        {"Chapter1SelectedLevel", 4},
                                                {"Chapter2SelectedLevel", 2}, {"levelReached1", 5},
                                                {"levelReached2", 2},  {"sound", -1}};
    // With 1 under every key only the first item of each list counts as owned, but the reset has
    // to remove all the keys whatever they hold.
    for (const char* item : items) prefs.setInt(item, 1);
    for (auto [key, value] : kept) prefs.setInt(key, value);
    app.setDeveloperMode(true);
    openStore(700);
    // The shotgun starts out bought, so the $100 after the reset shows that the open screen
    // noticed the missing key.
    EXPECT_EQ(price(), "Bought");
    click("Store/Reset");
    for (const char* item : items) EXPECT_FALSE(prefs.hasKey(item)) << item;
    EXPECT_FALSE(prefs.hasKey("cash"));
    for (auto [key, value] : kept) EXPECT_EQ(pref(key), value) << key;
    frames();
    EXPECT_EQ(shown("Coins/CashText"), "0");
    EXPECT_EQ(price(), "$100");
    EXPECT_TRUE(buyOffered());
}

TEST_F(StoreScreen, DisplayWithoutACatalogueRowKeepsTheLastItemAndSellsNothing) {
    openStore(1000);
    // This sixth gun has an object to display but no price or description of its own.
    GameObject* extra = engine.createObject("Minigun", &object("Store/Panels/GunsPanel"));
    store().weapons.push_back(extra);
    // Five steps go from index 0 to index 5, one past the sniper.
    for (int i = 0; i < 5; ++i) {
        click("Store/Next");
        frames();
    }
    EXPECT_EQ(store().currentWeapon, 5);
    frames();
    EXPECT_TRUE(extra->activeInHierarchy());
    EXPECT_EQ(price(), "$500"); // the sniper's, left as it was
    EXPECT_TRUE(buyOffered());
    // The sniper's $500 is still on screen and 1000 coins would cover it, but the sale goes by the
    // current index, so neither the balance nor the sniper's key may change.
    click("Store/Details/Buy");
    EXPECT_EQ(Store::cash, 1000);
    EXPECT_EQ(pref("cash"), 1000);
    EXPECT_FALSE(prefs.hasKey("weaponSelect5"));
}

TEST_F(StoreScreen, BackShowsAnAdAndLoadsTheMenuAtOnce) {
    openStore(0);
    const int sounds = speaker().oneShotCount;
    click("Store/Back");
    // The ad and the sound are checked before any further frame runs; the scene is checked after
    // frames(), which lets the load take effect.
    EXPECT_EQ(adsShown(), 1);
    EXPECT_EQ(speaker().oneShotCount, sounds + 1);
    frames();
    EXPECT_EQ(engine.scene().buildIndex(), 0);
}

} // namespace

namespace sf {
namespace {

// The free coins and the reset are for testing the game: a player never sees them.
TEST_F(StoreScreen, TheTestingButtonsShowOnlyInDeveloperMode) {
    // The scene is opened again for each mode, and the buy button has to be there in both.
    for (const bool dev : {false, true}) {
        app.setDeveloperMode(dev);
        openStore(50);
        EXPECT_EQ(active("Store/AddCoins"), dev);
        EXPECT_EQ(active("Store/Reset"), dev);
        EXPECT_TRUE(active("Store/Details/Buy"));
    }
}

} // namespace
} // namespace sf

namespace sf {
namespace {

// The store says what the level gives every player anyway, and says so when the coins
// do not reach the price (the balance still written back, nothing bought).
TEST_F(StoreScreen, TheStoreSaysWhatEveryLevelGivesAndWhenCoinsAreShort) {
    // 150 coins cover the shotgun at 100 but not the MP5 at 200, so one balance serves both
    // outcomes.
    openStore(150);
    EXPECT_EQ(shown("Details/Notice"), Store::everyLevelNotice) << "the shotgun";
    click("Store/Next");
    frames();
    EXPECT_EQ(shown("Details/Notice"), "") << "the MP5 is not handed out";
    click("Store/Details/Buy");  // 200 with 150
    frames();
    EXPECT_EQ(shown("Details/Notice"), Store::notEnoughCoinsNotice);
    EXPECT_EQ(pref("cash"), 150);
    EXPECT_FALSE(prefs.hasKey("weaponSelect2"));
    frames(130);  // a little over two seconds
    EXPECT_EQ(shown("Details/Notice"), "");
    click("Store/Previous");
    frames();
    click("Store/Details/Buy");  // the shotgun, 100
    frames();
    EXPECT_EQ(pref("cash"), 50);
    // The sale must not bring back the notice of the refused one; which other text is shown is
    // left open.
    EXPECT_NE(shown("Details/Notice"), Store::notEnoughCoinsNotice);
}

} // namespace
} // namespace sf
