#pragma once
// Small clips for the animation tests: one linear ramp of the target's x position.
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/pose_sink.hpp"

#include <map>
#include <memory>
#include <string>

namespace sf::test {

// x runs from `from` to `to` over `length` seconds on `path`.
inline std::shared_ptr<AnimationClip> rampClip(float from, float to, float length = 2,
                                               WrapMode wrap = WrapMode::Once, std::string path = "") {
    auto c = std::make_shared<AnimationClip>();
    c->length = length;
    c->wrap = wrap;
    ClipTrack t;
    t.path = std::move(path);
    t.position = {{0, {from, 0, 0}}, {length, {to, 0, 0}}};
    c->tracks.push_back(t);
    return c;
}

// A clip that holds x at `x` forever.
inline std::shared_ptr<AnimationClip> holdClip(float x, std::string path = "") {
    return rampClip(x, x, 1, WrapMode::Loop, std::move(path));
}

// Remembers what the player wrote, per path.
struct RecordingSink : PoseSink {
    std::map<int, glm::vec3> position, scale;
    std::map<int, glm::quat> rotation;
    void setLocalPosition(int p, const glm::vec3& v) override { position[p] = v; }
    void setLocalRotation(int p, const glm::quat& q) override { rotation[p] = q; }
    void setLocalScale(int p, const glm::vec3& v) override { scale[p] = v; }
};

} // namespace sf::test
