/*
 * Adds the store's three component types to the global registry through one call,
 * registerStoreComponents.
 */
#include "store/register.hpp"

#include "store/showcase_fit.hpp"
#include "store/store.hpp"
#include "store/weapons_selector_in_game.hpp"

namespace sf {
void registerStoreComponents() {
    auto& r = ComponentRegistry::global();
    r.add<Store>();
    r.add<ShowcaseFit>();
    r.add<WeaponsSelectorInGame>();
}
} // namespace sf
