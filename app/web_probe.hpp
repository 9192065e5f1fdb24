#pragma once
// What the page (and the browser test that drives it by touch) can read of the running
// game: one JSON request in, one JSON answer out.
//   {"sceneIndex": true}                          -> 2
//   {"object": "Player"}                          -> {"active": true, "position": [x, y, z], "yaw": deg, "pitch": deg}, or null
//   {"object": P, "component": T, "field": F}     -> the field's value, or null; "enabled": whether
//                                                    the component is on and its object shown
//   {"widget": "Menu/PlayButton"}                 -> its screen rect [x, y, w, h] in pixels while shown, else null
//   {"touch": "Fire"} / {"touch": "stick"}        -> a touch control's screen rect, or null
//   {"crosshair": true}                           -> {"path": P, "distance": m} of what the view points at, or null
//   {"widgetAt": [x, y]}                          -> the path of the widget that takes a touch there, or null
//   {"pref": "cash"}                              -> the stored value, or null
//   {"time": true}                                -> the game time in seconds since the scene loaded
//   {"audioTime": true}                           -> the audio clock in seconds (what the mixer has played)
//   {"frameMs": true}                             -> the renderer's last frame time
#include <string>

namespace sf {

class DesktopClient;
class Engine;
class PreferenceStore;

std::string answerProbe(Engine& engine, DesktopClient& client, const PreferenceStore& prefs, const std::string& request);

} // namespace sf
