/*
 * Runs the store screen: browsing items by category, showing their price and owned state, and
 * buying them with saved coins. The button methods only change state, namely the four category
 * flags, currentWeapon and cash; update then shows the chosen item and calls WeaponPrices to
 * redraw the texts and buttons. The static cash is a working copy of the stored balance: start
 * loads it, and BuyWeapon, AddCoins and DeleteKeys must keep the two in step. Ownership is not
 * cached but read from the preferences at each redraw.
 */
#include "store/store.hpp"

#include <cstdio>
#include <string>

#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"
#include "progress/stored_values.hpp"

namespace sf {

int Store::cash = 0;

namespace {
using C = StoreCategory;
} // namespace

void Store::start() { cash = preferences(engine()).getInt(progress::keys::cash, 0); }

void Store::update() {
    // The order of the list matters only when several flags are set, because current returns the
    // first match. After switchTo exactly one is set, so every order gives the same answer.
    if (auto category = current({C::Guns, C::Equipment, C::Medieval, C::Health})) {
        std::vector<GameObject*>& items = itemsOf(*category);
        // Shows the item at currentWeapon and hides the others of this category; whole categories
        // are switched in switchTo.
        for (size_t i = 0; i < items.size(); ++i) items[i]->setActive(static_cast<int>(i) == currentWeapon);
        gunsBtn->graphic()->color = *category == C::Guns ? colors::red : colors::white;
    }
    WeaponPrices();
}

// Redraws the selected item's details from its catalogue row and stores its price in weaponPrice,
// which BuyWeapon later charges. With no category set, only the coin total is refreshed.
void Store::WeaponPrices() {
    cashText->text = std::to_string(cash);
    auto category = current({C::Guns, C::Health, C::Equipment, C::Medieval});
    if (!category) return;
    auto rows = catalogue(*category);
    // An item display without a catalogue row keeps the last item's price and buttons.
    if (currentWeapon < 0 || currentWeapon >= static_cast<int>(rows.size())) return;
    const StoreItem& item = rows[static_cast<size_t>(currentWeapon)];
    weaponPrice = item.price;
    // Formatted into a fresh string and moved in: g++ 12 misreads "$" + ... as an
    // overlapping copy (-Wrestrict).
    char price[16];
    // The longest 32-bit value, "$-2147483648", takes 12 characters and the terminator, so 16
    // bytes are enough.
    std::snprintf(price, sizeof price, "$%d", item.price);
    priceText->text = std::string(price);
    weaponDescription->text = std::string(item.description);
    const bool owned = progress::isOwned(preferences(engine()), item.key, item.ownedValue);
    // Replaces the price just written, so an owned item shows no amount.
    if (owned) priceText->text = "Bought";
    if (noticeText != nullptr) {
        // The shortage notice wins over the item's own notice while short_ is set; with neither,
        // the text is emptied. It is assigned only when it differs from what is shown.
        const std::string_view notice = short_ ? notEnoughCoinsNotice : item.everyLevel ? everyLevelNotice : "";
        if (noticeText->text != notice) noticeText->text = std::string(notice);
    }
    // The lock and the buy button appear together, exactly when the item is not owned.
    lockTexture->setActive(!owned);
    buyBtn->setActive(!owned);
}

void Store::Gun() { switchTo(C::Guns); }
void Store::health() { switchTo(C::Health); }
void Store::equipment() { switchTo(C::Equipment); }
void Store::Medieval() { switchTo(C::Medieval); }

void Store::switchTo(StoreCategory category) {
    audioSource->playOneShot(nextSound);
    // Back to the first item, since the old index may lie past the end of the new category's list.
    currentWeapon = 0;
    catergryNo = static_cast<int>(category);
    // categaries is indexed by the category's integer value, so its order must follow the enum's.
    for (size_t i = 0; i < categaries.size(); ++i) categaries[i]->setActive(static_cast<int>(i) == catergryNo);
    isGuns = category == C::Guns;
    isHealth = category == C::Health;
    isEquipments = category == C::Equipment;
    isMedievals = category == C::Medieval;
}

void Store::NextBtn() {
    auto category = current({C::Guns, C::Medieval, C::Equipment, C::Health});
    if (!category) return;
    // The size is made signed before 1 is taken off, so an empty list gives -1 and nothing moves.
    // With five items the index stops at 4; it does not wrap round.
    if (currentWeapon < static_cast<int>(itemsOf(*category).size()) - 1) {
        ++currentWeapon;
        audioSource->playOneShot(nextSound);
    }
}

void Store::PreBtn() {
    if (currentWeapon >= 1) {
        --currentWeapon;
        audioSource->playOneShot(nextSound);
    } else {
        // Stays on the first item without a sound, and brings a negative index back to 0.
        currentWeapon = 0;
    }
}

void Store::BuyWeapon() {
    audioSource->playOneShot(buySound);
    if (auto category = current({C::Guns, C::Health, C::Medieval, C::Equipment})) {
        auto rows = catalogue(*category);
        // The buy button can stay up on a display without a row (see WeaponPrices);
        // there is nothing to sell there, so nothing is charged.
        const bool hasRow = currentWeapon >= 0 && currentWeapon < static_cast<int>(rows.size());
        // A balance equal to the price is enough: 300 coins buy an item of 300 and leave 0.
        if (hasRow && cash >= weaponPrice) {
            cash -= weaponPrice;
            const StoreItem& item = rows[static_cast<size_t>(currentWeapon)];
            // Writes the exact value isOwned compares with, so the next WeaponPrices shows the
            // item as bought.
            preferences(engine()).setInt(item.key, item.ownedValue);
        } else if (hasRow) {
            // Stopping the running sequence first makes a repeated attempt start the two seconds
            // afresh, instead of letting the earlier one clear short_ too soon.
            stopSequence("NotEnoughCoins");
            startSequence("NotEnoughCoins", showNotEnoughCoins());
        }
    }
    // Saves the working balance on every press, whether or not something was bought.
    preferences(engine()).setInt(progress::keys::cash, cash);
}

Sequence Store::showNotEnoughCoins() {
    short_ = true;
    // Redraws at once so the notice does not wait for the next update. When short_ is cleared
    // after the wait, update's own redraw removes it.
    WeaponPrices();
    // Counted in real time, so the notice's duration does not depend on the game's time scale.
    co_await WaitRealSeconds{2.0f};
    short_ = false;
}

void Store::AddCoins() {
    // Adds to the stored balance, not the working one; the sum stops at the 32-bit limit.
    cash = progress::addSaturating(preferences(engine()), progress::keys::cash, 10000, 0);
}

void Store::DeleteKeys() {
    PreferenceStore& prefs = preferences(engine());
    namespace keys = progress::keys;
    // Coins and owned items only: chapters, levels and sound stay.
    for (std::string_view key :
         {keys::weaponSelect[4], keys::weaponSelect[3], keys::weaponSelect[2], keys::weaponSelect[1],
          keys::weaponSelect[0], keys::healthPack[0], keys::healthPack[1], keys::healthPack[2], keys::grenate[0],
          keys::grenate[1], keys::grenate[2], keys::cash, keys::medeival[0], keys::medeival[1], keys::medeival[2]})
        prefs.deleteKey(key);
    // Matches the 0 that start reads for an absent key; a balance left here would be written back
    // by the next BuyWeapon.
    cash = 0;
}

void Store::BackMenu(int sceneIndex) {
    showInterstitial(engine());
    audioSource->playOneShot(nextSound);
    engine().loadScene(sceneIndex);
}

std::optional<StoreCategory> Store::current(Order order) const {
    for (StoreCategory c : order) {
        // Medieval is what remains after the other three tests, so its flag is the last branch.
        const bool set = c == C::Guns ? isGuns : c == C::Health ? isHealth : c == C::Equipment ? isEquipments : isMedievals;
        if (set) return c;
    }
    return std::nullopt;
}

// Returns a reference to the member list itself, not a copy. Medieval leaves the switch and shares
// the final return, which gives every path a result.
std::vector<GameObject*>& Store::itemsOf(StoreCategory category) {
    switch (category) {
    case C::Guns: return weapons;
    case C::Health: return armor;
    case C::Equipment: return equipments;
    case C::Medieval: break;
    }
    return medievals;
}

void Store::describe(TypeBuilder<Store>& t) {
    // noticeText is not marked required, in line with WeaponPrices checking it for null; the other
    // texts there are used unchecked and are required.
    t.staticField("cash", &Store::cash)
        .field("audioSource", &Store::audioSource)
        .field("nextSound", &Store::nextSound)
        .field("buySound", &Store::buySound)
        .field("weaponPrice", &Store::weaponPrice)
        .field("priceText", &Store::priceText).required()
        .field("cashText", &Store::cashText).required()
        .field("currentWeapon", &Store::currentWeapon)
        .field("weaponDescription", &Store::weaponDescription).required()
        .field("noticeText", &Store::noticeText)
        .field("lockTexture", &Store::lockTexture).required()
        .field("buyBtn", &Store::buyBtn).required()
        .field("catergryNo", &Store::catergryNo)
        .field("isGuns", &Store::isGuns)
        .field("isHealth", &Store::isHealth)
        .field("isEquipments", &Store::isEquipments)
        .field("isMedievals", &Store::isMedievals)
        .field("gunsBtn", &Store::gunsBtn).required()
        .field("weapons", &Store::weapons).required()
        .field("medievals", &Store::medievals).required()
        .field("equipments", &Store::equipments).required()
        .field("armor", &Store::armor).required()
        .field("categaries", &Store::categaries)
        .op("Gun", &Store::Gun).needs({"audioSource", "categaries"})
        .op("health", &Store::health).needs({"audioSource", "categaries"})
        .op("equipment", &Store::equipment).needs({"audioSource", "categaries"})
        .op("Medieval", &Store::Medieval).needs({"audioSource", "categaries"})
        .op("NextBtn", &Store::NextBtn).needs({"audioSource"})
        .op("PreBtn", &Store::PreBtn).needs({"audioSource"})
        .op("BuyWeapon", &Store::BuyWeapon).needs({"audioSource"})
        .op("AddCoins", &Store::AddCoins)
        .op("DeleteKeys", &Store::DeleteKeys)
        .op("BackMenu", &Store::BackMenu).needs({"audioSource"})
        .op("WeaponPrices", &Store::WeaponPrices);
}

} // namespace sf
