#pragma once
// The authored half of a state-machine animator: boolean parameters with defaults,
// states with an optional clip, and transitions taken when parameters hold given
// values. Loaded from JSON:
//   {"parameters": {"Open": false, "Close": false},
//    "entry": "Closed",
//    "states": [
//      {"name": "Closed", "clip": "DoorClosed",
//       "transitions": [{"to": "Opening", "when": {"Open": true}, "fade": 0.1}]},
//      {"name": "Opening", "clip": "DoorOpen", "speed": 1,
//       "transitions": [{"to": "Closing", "when": {"Close": true, "Open": false},
//                        "exitTime": 1.0}]}]}
// "exitTime" (optional) holds a transition until the state's clip reaches that
// normalized time (in a state without a clip: that many seconds in the state);
// "fade" is the cross-fade into the next clip in seconds.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sf {

struct AnimatorCondition {
    int parameter = 0;
    bool value = true;
};

struct AnimatorTransition {
    int target = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold; none means always
    float exitTime = -1;                         // normalized time gate; negative: none
    float fade = 0;
};

struct AnimatorStateDef {
    std::string name;
    std::string clip;  // empty: a state that plays nothing
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    std::vector<std::pair<std::string, bool>> parameters;  // name, default
    std::vector<AnimatorStateDef> states;
    int entry = 0;

    // Index of a parameter, or -1.
    int parameterIndex(std::string_view name) const;
    // Index of a state, or -1.
    int stateIndex(std::string_view name) const;

    // Parses a controller; throws ClipFormatError naming `source` and the fault.
    static AnimatorController parse(std::string_view text, std::string_view source);
    // Reads and parses a controller file.
    static AnimatorController loadFile(const std::string& path);
};

} // namespace sf
