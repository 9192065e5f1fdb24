/*
 * Every method here starts with a find by string_view, so a std::string is built only when setInt
 * meets a new key. Reading an absent key inserts nothing, and deleting one does nothing.
 */
#include "platform/prefs/memory_preference_store.hpp"

namespace sf {

std::int32_t MemoryPreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryPreferenceStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

void MemoryPreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end())
        values_.erase(it);
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

} // namespace sf
