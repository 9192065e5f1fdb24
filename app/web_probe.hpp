#pragma once
// What the page (and the browser test that drives it by touch) can read of the running
// game: one JSON request in, one JSON answer out.
//   {"sceneIndex": true}                          -> 2
//   {"object": "Player"}                          -> {"active": true, "position": [x, y, z], "yaw": deg}, or null
//   {"object": P, "component": T, "field": F}     -> the field's value, or null
//   {"widget": "Menu/PlayButton"}                 -> its screen rect [x, y, w, h] in pixels while shown, else null
//   {"touch": "Fire"} / {"touch": "stick"}        -> a touch control's screen rect, or null
//   {"pref": "cash"}                              -> the stored value, or null
//   {"frameMs": true}                             -> the renderer's last frame time
#include <string>

namespace sf {

class DesktopClient;
class Engine;
class PreferenceStore;

std::string answerProbe(Engine& engine, DesktopClient& client, const PreferenceStore& prefs, const std::string& request);

} // namespace sf
