#pragma once
// The platform services the menu screens call, looked up on the engine. A service the
// runner did not provide is skipped, the way a failed ad is: the caller goes on.
#include <cstdint>
#include <string>

namespace sf {

class Engine;
class PreferenceStore;

// The preference store; every menu and store screen needs one.
PreferenceStore& preferences(Engine& engine);
// Shows an interstitial ad; returns at once.
void showInterstitial(Engine& engine);
// Opens a URL with the device (the store page for rating).
void openUrl(Engine& engine, const std::string& url);
// The application's identifier, as the app store knows it.
std::string applicationIdentifier(Engine& engine);
// Quits the application.
void quitApplication(Engine& engine);

// Adds to a stored count without wrapping past the 32-bit limits.
std::int32_t saturatingAdd(std::int32_t value, std::int32_t amount);

} // namespace sf
