#pragma once
// Controller of the store screen: four categories of items, browsed one at a time,
// priced, described and bought with coins. Ownership is one key per item; the level's
// loadout hands the owned items to the player.
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/audio_models.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/ui.hpp"
#include "store/store_catalogue.hpp"

namespace sf {

class Store : public Component {
    SF_COMPONENT(Store)
public:
    AudioSource* audioSource = nullptr;
    AudioClip* nextSound = nullptr;
    AudioClip* buySound = nullptr;
    // The working coin balance, one for the whole run: reloaded from "cash" when a store
    // screen starts, spent by purchases, saved on every press of buy.
    static int cash;
    int weaponPrice = 0;
    Text* priceText = nullptr;
    Text* cashText = nullptr;
    int currentWeapon = 0;
    Text* weaponDescription = nullptr;
    // A word under the description: what the level gives every player anyway, or that
    // the coins do not reach the price.
    Text* noticeText = nullptr;
    static constexpr std::string_view everyLevelNotice = "Every player carries this one in every level.";
    static constexpr std::string_view notEnoughCoinsNotice = "Not enough coins";
    GameObject* lockTexture = nullptr;
    GameObject* buyBtn = nullptr;
    int catergryNo = 0;
    bool isGuns = false, isHealth = false, isEquipments = false, isMedievals = false;
    Button* gunsBtn = nullptr;
    std::vector<GameObject*> weapons, medievals, equipments, armor;
    std::vector<GameObject*> categaries;

    void start() override;
    void update() override;

    void Gun();
    void health();
    void equipment();
    void Medieval();
    void NextBtn();
    void PreBtn();
    void BuyWeapon();
    void AddCoins();
    void DeleteKeys();
    void BackMenu(int sceneIndex);
    void WeaponPrices();

    static void describe(TypeBuilder<Store>& t);

private:
    using Order = std::initializer_list<StoreCategory>;
    // The first category of `order` whose flag is set; each operation tests the flags in
    // its own order.
    std::optional<StoreCategory> current(Order order) const;
    std::vector<GameObject*>& itemsOf(StoreCategory category);
    void switchTo(StoreCategory category);
    Sequence showNotEnoughCoins();
    bool short_ = false;  // the not-enough-coins word is up
};

} // namespace sf
