/*
 * Keeps the price list as four constant tables, one per category, and hands out a view of the one
 * asked for. The tables last for the whole run, so a returned span stays valid and no row is
 * copied. The in-game weapon selector repeats these keys and owned numbers in its own tables, so a
 * row changed here must be changed there too.
 */
#include "store/store_catalogue.hpp"

#include "progress/keys.hpp"

namespace sf {

namespace {
namespace keys = progress::keys;
// The descriptions are display strings; the weapons' real figures live on the weapons.
constexpr StoreItem kGuns[] = {
    {keys::weaponSelect[0], 1, 100,
     " Name     : Shortgun \n Damage : 30x9 \n Force     : 300 \n Bullets   : 7/Magzine \n Rate of fire : 1", true},
    {keys::weaponSelect[1], 2, 200,
     " Name     : MP5 \n Damage : 27 \n Force     : 750 \n Bullets   : 30/Magzine \n Rate of fire : 0.097"},
    {keys::weaponSelect[2], 3, 300, " Name : AK47 \n Damage : 35 \n Force : 250 \n Bullets : 30/Magzine \n Rate of fire : 0.101"},
    {keys::weaponSelect[3], 4, 400, " Name : M4 \n Damage : 45 \n Force : 350 \n Bullets : 30/Magzine \n Rate of fire : 0.205"},
    {keys::weaponSelect[4], 5, 500, " Name : Sniper \n Damage : 500 \n Force : 350 \n Bullets : 10/Magzine \n Rate of fire : 0.7"},
};
// The hit points a pack gives are not read from these rows; the in-game selector's kShieldPacks
// sets them, so a new pack needs an entry there as well.
constexpr StoreItem kHealth[] = {
    {keys::healthPack[0], 1, 20, " Shield +40"},
    {keys::healthPack[1], 2, 50, " Shield +60"},
    {keys::healthPack[2], 3, 100, " Shield +100"},
};
constexpr StoreItem kEquipment[] = {
    {keys::grenate[0], 1, 20, " Name     : Grenate1 \n Damage : 500 \n Radise    : 7 \n Force : 10"},
    {keys::grenate[1], 2, 40, " Name     : Grenate2 \n Damage : 700 \n Radise    : 10 \n Force : 15"},
    {keys::grenate[2], 3, 60, " Name     : Grenate3 \n Damage : 100 \n Radise    : 15 \n Force : 20"},
};
// Owned numbers start again at 1 in each table. The bow and the first gun both use 1, and the key
// tells them apart.
constexpr StoreItem kMedieval[] = {
    {keys::medeival[0], 1, 20, " Name     : Bow \n Damage : 35 \n Force     : 200 \n Range    : 250\n Rate of Fire : 0.4"},
    {keys::medeival[1], 2, 20, " Name     : Katana \n Damage : 100 \n Force     : 600 \n Range    : 2 \n Rate of Hit : 0.75"},
    {keys::medeival[2], 3, 20, " Name     : Shield \n Damage : 100 \n Force     : 600 \n Range    : 1.65 \n Rate of Hit : 0.75"},
};
} // namespace

std::span<const StoreItem> catalogue(StoreCategory category) {
    switch (category) {
    case StoreCategory::Guns: return kGuns;
    case StoreCategory::Health: return kHealth;
    case StoreCategory::Equipment: return kEquipment;
    case StoreCategory::Medieval: return kMedieval;
    }
    // Reached only by a value outside the four categories. The empty span makes a loop over it do
    // nothing, but a caller that indexes must check the size first.
    return {};
}

} // namespace sf
