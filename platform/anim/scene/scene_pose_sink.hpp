#pragma once
// Writes an AnimationPlayer's poses onto scene objects: path i of the player's table is
// resolved once to the animated object ("" itself) or one of its descendants.
#include <string>
#include <vector>

#include "platform/anim/animation_player.hpp"
#include "platform/anim/pose_sink.hpp"
#include "platform/core/math.hpp"

namespace sf {

class GameObject;

class ScenePoseSink final : public PoseSink {
public:
    // Finds the object of every path of `player` below `root`, keeps its current local
    // pose as the path's rest pose (also in the player) and notes which channels the
    // clips animate. Paths that name no object are left out, with a log line.
    void resolve(GameObject& root, AnimationPlayer& player);
    // The object path `i` writes to, or nullptr.
    GameObject* target(int path) const;
    // Puts the animated channels of every resolved object back to their rest pose.
    void restore();

    // The local pose a path had when it was resolved.
    struct Rest {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
        bool animatesPosition = false, animatesRotation = false, animatesScale = false;
    };
    const Rest& rest(int path) const { return rest_[static_cast<size_t>(path)]; }

    void setLocalPosition(int path, const glm::vec3& position) override;
    void setLocalRotation(int path, const glm::quat& rotation) override;
    void setLocalScale(int path, const glm::vec3& scale) override;

private:
    std::vector<GameObject*> targets_;
    std::vector<Rest> rest_;
};

} // namespace sf
