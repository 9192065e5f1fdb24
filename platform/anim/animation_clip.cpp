/*
 * Turns a playing time into a track value in two steps: localTime folds the time into the clip's
 * length by wrap mode, then a sample overload reads one key list at that time. Both overloads
 * share the same search and differ in how they mix two neighbouring keys. The keys must be in
 * rising time order, because the search is binary.
 */
#include "platform/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

namespace sf {

float AnimationClip::localTime(float time) const {
    // A zero length would make fmod return NaN below.
    if (length <= 0) return 0;
    switch (wrap) {
    case WrapMode::Loop: {
        float t = std::fmod(time, length);
        // fmod keeps the sign of time, so backward play needs the shift: with length 2, time -0.5
        // gives 1.5.
        return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
        float t = std::fmod(time, 2 * length);
        if (t < 0) t += 2 * length;
        // With length 2, time 3 is on the way back and gives 1.
        return t <= length ? t : 2 * length - t;
    }
    // Both clamp here; AnimationState::step is what stops a Once clip past its end.
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return std::clamp(time, 0.0f, length);
}

namespace {

// Index of the first key later than t (1..size-1) once t lies strictly inside the keys.
template <class T>
size_t upperKey(const std::vector<Keyframe<T>>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Keyframe<T>& k) { return v < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

template <class T, class Mix>
T sampleKeys(const std::vector<Keyframe<T>>& keys, float t, Mix mix) {
    if (keys.empty()) return T{};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The end checks above leave t strictly between the first and last key, so hi - 1 and hi are
    // both valid.
    size_t hi = upperKey(keys, t);
    const auto& a = keys[hi - 1];
    const auto& b = keys[hi];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    return mix(a.value, b.value, u);
}

} // namespace

glm::vec3 AnimationClip::sample(const std::vector<Keyframe<glm::vec3>>& keys, float t) {
    return sampleKeys(keys, t, [](glm::vec3 a, glm::vec3 b, float u) { return glm::mix(a, b, u); });
}

glm::quat AnimationClip::sample(const std::vector<Keyframe<glm::quat>>& keys, float t) {
    // glm::slerp takes the short way round, so authored keys may flip sign freely.
    return sampleKeys(keys, t, [](glm::quat a, glm::quat b, float u) { return glm::slerp(a, b, u); });
}

} // namespace sf
