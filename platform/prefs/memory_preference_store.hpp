#pragma once
// A preference store that lives only as long as the object: for tests and for
// runs that must leave nothing on disk.
#include "platform/prefs/preference_map.hpp"
#include "platform/prefs/preference_store.hpp"

namespace sf {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    // Starts empty.
    MemoryPreferenceStore() = default;

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void deleteKey(std::string_view key) override;
    bool hasKey(std::string_view key) const override;

    // Every key and value held, for a look.
    const PreferenceMap& values() const { return values_; }

private:
    PreferenceMap values_;
};

} // namespace sf
