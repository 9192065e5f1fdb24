/*
 * Keeps a raw and a sampled copy of named buttons and axes. setButton, setAxis and releaseAll
 * change the raw copy, the query methods read the sampled one, and sample() alone carries data
 * across.
 */
#include "platform/core/input.hpp"

namespace sf {

void Input::setButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
    Button& b = it->second;
    // Compared with the old raw state, so this must run before b.raw is updated; repeats are not
    // reported.
    if (observer_ && held != b.raw) observer_(name, false, held ? 1.0f : 0.0f);
    if (held && !b.raw) b.downLatched = true;
    if (!held && b.raw) b.upLatched = true;
    b.raw = held;
}

void Input::setAxis(std::string_view name, float value) {
    auto it = rawAxes_.find(name);
    // The first write to an axis is reported even when its value is 0.
    if (observer_ && (it == rawAxes_.end() || it->second != value)) observer_(name, true, value);
    if (it == rawAxes_.end()) rawAxes_.emplace(std::string(name), value);
    else it->second = value;
}

void Input::sample() {
    for (auto& [name, b] : buttons_) {
        // A tap shorter than a frame counts as held for the frame it was seen in.
        b.pressed = b.downLatched;
        b.released = b.upLatched;
        b.held = b.raw || b.downLatched;
        // Down and up between two samples gives pressed, released and held now, and none of them
        // next frame.
        b.downLatched = b.upLatched = false;
    }
    for (auto& [name, v] : rawAxes_) {
        auto it = axes_.find(name);
        if (it == axes_.end()) axes_.emplace(name, v);
        else it->second = v;
    }
}

bool Input::held(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}
bool Input::pressed(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.pressed;
}
bool Input::released(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.released;
}
float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

// The sampled view changes only at the next sample(), and the observer is not told.
void Input::releaseAll() {
    for (auto& [name, b] : buttons_) {
        if (b.raw) b.upLatched = true;
        b.raw = false;
    }
    for (auto& [name, v] : rawAxes_) v = 0.0f;
}

} // namespace sf
