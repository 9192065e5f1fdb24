#pragma once
// Blends the sampled poses of playing clips into one local pose per path.
// Layers are blended lowest first; a layer whose clips weigh w in total covers w of
// what the layers below produced (weights summing above 1 are normalised).
// All storage is sized when paths are added, so blending never allocates.
#include "platform/anim/pose_sink.hpp"

#include <vector>

namespace sf {

class AnimationState;

class PoseBlender {
public:
    // Grows the tables to `count` paths; new paths rest at the identity pose.
    void resize(size_t count);
    // Sets the pose a path takes where clips cover less than all of it.
    void setRestPose(int path, glm::vec3 position, glm::quat rotation, glm::vec3 scale);
    // Blends `states` (sorted by layer) and writes every animated channel to `sink`.
    void blend(const std::vector<AnimationState*>& states, PoseSink& sink);

private:
    struct Channels {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1};
    };
    struct Weights {
        float position = 0, rotation = 0, scale = 0;
    };

    void accumulate(const AnimationState& s);
    void closeLayer();

    std::vector<Channels> rest_, result_, layerSum_;
    std::vector<Weights> layerWeight_;
    std::vector<unsigned char> animated_;  // bit 0 position, 1 rotation, 2 scale
};

} // namespace sf
