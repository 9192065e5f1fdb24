/*
 * Finds each platform service on the engine by type at the time of the call, so nothing is cached
 * between calls.
 */
#include "menus/menu_services.hpp"

#include <string>

#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/services/app_services.hpp"

namespace sf {

// Dereferenced unchecked, so a PreferenceStore must be registered before a caller gets here.
PreferenceStore& preferences(Engine& engine) { return *engine.service<PreferenceStore>(); }

void showInterstitial(Engine& engine) {
    if (auto* ads = engine.service<AdService>()) ads->showInterstitial();
}

void openStorePage(Engine& engine) {
    if (auto* app = engine.service<AppServices>()) app->openUrl("market://details?id=" + app->appId());
}

void quitApplication(Engine& engine) {
    if (auto* app = engine.service<AppServices>()) app->requestQuit();
    // Outside the check, so the flag is set with or without application services.
    engine.requestQuit(); // the frame loop watches the engine's flag
}

} // namespace sf
