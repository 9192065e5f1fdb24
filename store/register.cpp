#include "store/register.hpp"

#include "store/store.hpp"
#include "store/weapons_selector_in_game.hpp"

namespace sf {
void registerStoreComponents() {
    auto& r = ComponentRegistry::global();
    r.add<Store>();
    r.add<WeaponsSelectorInGame>();
}
} // namespace sf
