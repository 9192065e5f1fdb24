#pragma once
// The platform services the menu screens call, looked up on the engine. The preference
// store is required; an ad service or application services the runner did not provide
// are skipped, the way a failed ad is: the caller goes on.
#include <string_view>

namespace sf {

class Engine;
class PreferenceStore;

PreferenceStore& preferences(Engine& engine);
// Shows an interstitial ad; returns at once.
void showInterstitial(Engine& engine);
// Opens the app store page of this application (for rating it).
void openStorePage(Engine& engine);
// Quits the application after the current frame.
void quitApplication(Engine& engine);

} // namespace sf
