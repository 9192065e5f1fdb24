#pragma once
// A keyframed clip: tracks on the local position, rotation and scale of a target
// object and its children, each track naming a child path relative to the target
// ("" for the target itself, "Arm/Hand" for a grandchild).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace sf {

// What a clip does when its time runs past either end.
enum class WrapMode {
    Once,          // stops playing when it passes its end and rests at the start
    Loop,          // starts over
    ClampForever,  // holds the last pose and keeps playing
    PingPong,      // runs back and forth
};

template <class T>
struct Keyframe {
    float time = 0;
    T value{};
};

// The keys of one animated child path. Empty key lists leave that channel alone.
struct ClipTrack {
    std::string path;
    std::vector<Keyframe<glm::vec3>> position;
    std::vector<Keyframe<glm::quat>> rotation;
    std::vector<Keyframe<glm::vec3>> scale;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    WrapMode wrap = WrapMode::Once;
    std::vector<ClipTrack> tracks;

    // Maps a playing time (any value) to the time inside [0, length] that is sampled.
    float localTime(float time) const;

    // Vector keys: linear between neighbours, held beyond the first and last key.
    static glm::vec3 sample(const std::vector<Keyframe<glm::vec3>>& keys, float t);
    // Rotation keys: spherical interpolation between neighbours, held beyond the ends.
    static glm::quat sample(const std::vector<Keyframe<glm::quat>>& keys, float t);
};

} // namespace sf
