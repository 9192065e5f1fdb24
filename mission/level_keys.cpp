/*
 * Looks up the preference store on each call; without one, reads give the default and removals do
 * nothing.
 */
#include "mission/level_keys.hpp"

#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"

namespace sf::levelkeys {

int read(const Component& c, std::string_view key, int defaultValue) {
    auto* store = c.engine().service<PreferenceStore>();
    return store ? store->getInt(key, defaultValue) : defaultValue;
}

void remove(const Component& c, std::string_view key) {
    if (auto* store = c.engine().service<PreferenceStore>()) store->deleteKey(key);
}

} // namespace sf::levelkeys
