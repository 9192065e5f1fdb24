#include "menus/menu_services.hpp"

#include <limits>

#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"

namespace sf {

PreferenceStore& preferences(Engine& engine) { return *engine.service<PreferenceStore>(); }

void showInterstitial(Engine&) {}

void openUrl(Engine&, const std::string&) {}

std::string applicationIdentifier(Engine&) { return {}; }

void quitApplication(Engine& engine) { engine.requestQuit(); }

std::int32_t saturatingAdd(std::int32_t value, std::int32_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

} // namespace sf
