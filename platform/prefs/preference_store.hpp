#pragma once
// The persistent preference store: 32-bit signed integers under case-sensitive
// string keys, read and written synchronously by the game's one thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace sf {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Returns the stored value of `key`, or `defaultValue` when the key is absent.
    virtual std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const = 0;

    // Creates or replaces `key`; every later read sees `value`.
    virtual void setInt(std::string_view key, std::int32_t value) = 0;

    // Removes `key`; later reads return the reader's default.
    virtual void deleteKey(std::string_view key) = 0;

    // True when `key` holds a value.
    virtual bool hasKey(std::string_view key) const = 0;

    // What the player should be told about the store, once: progress that cannot be
    // saved, or saved progress reset from a damaged file and where that file was kept.
    // Empty when there is nothing to tell; cleared by reading it.
    virtual std::string takeNotice() { return {}; }
};

} // namespace sf
