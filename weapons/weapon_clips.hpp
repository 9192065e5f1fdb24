#pragma once
// Small helpers for the weapon's clip calls: a clip the player does not have is skipped.
#include <string_view>

#include "platform/anim/scene/animation.hpp"

namespace sf::clips {

inline void setSpeed(Animation* a, std::string_view clip, float speed) {
    if (AnimationState* s = a ? a->state(clip) : nullptr) s->setSpeed(speed);
}
inline void setNormalizedTime(Animation* a, std::string_view clip, float t) {
    if (AnimationState* s = a ? a->state(clip) : nullptr) s->setNormalizedTime(t);
}
inline float normalizedTime(Animation* a, std::string_view clip) {
    AnimationState* s = a ? a->state(clip) : nullptr;
    return s ? s->normalizedTime() : 0.0f;
}
inline void rewind(Animation* a, std::string_view clip) {
    if (a) a->Rewind(clip);
}
inline void crossFade(Animation* a, std::string_view clip, float fade, PlayMode mode = PlayMode::StopSameLayer) {
    if (a) a->CrossFade(clip, fade, mode);
}

} // namespace sf::clips
