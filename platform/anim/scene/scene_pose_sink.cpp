/*
 * Carries poses from a player's path table to scene objects. resolve fills targets_ and rest_ in
 * step with that table, the setters write through targets_, and restore puts back what was
 * recorded. The object pointers are not owned, so resolve must run again after paths or children
 * change.
 */
#include "platform/anim/scene/scene_pose_sink.hpp"

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"

namespace sf {

void ScenePoseSink::resolve(GameObject& root, AnimationPlayer& player) {
    const std::vector<std::string>& paths = player.paths();
    targets_.assign(paths.size(), nullptr);
    rest_.assign(paths.size(), Rest{});
    for (size_t i = 0; i < paths.size(); ++i) {
        GameObject* o = paths[i].empty() ? &root : root.findChild(paths[i]);
        if (!o) {
            log("Animation on '" + root.path() + "': no child at path '" + paths[i] + "'");
            // The target stays null, so writes to this path are dropped and restore skips it.
            continue;
        }
        targets_[i] = o;
        rest_[i].position = o->localPosition;
        rest_[i].rotation = o->localRotation;
        rest_[i].scale = o->localScale;
        // The blender gets the same pose, so a partly weighted clip blends from the pose that
        // restore returns to.
        player.setRestPose(static_cast<int>(i), o->localPosition, o->localRotation, o->localScale);
    }
    for (const auto& state : player.states())
        for (const ClipTrack& track : state->clip().tracks) {
            const int i = player.pathIndex(track.path);
            if (i < 0) continue;
            Rest& r = rest_[static_cast<size_t>(i)];
            // Flags gather over the loaded clips: if one moves a path and another turns it, both
            // channels are marked, whether or not either clip has played.
            r.animatesPosition = r.animatesPosition || !track.position.empty();
            r.animatesRotation = r.animatesRotation || !track.rotation.empty();
            r.animatesScale = r.animatesScale || !track.scale.empty();
        }
}

GameObject* ScenePoseSink::target(int path) const {
    return path >= 0 && static_cast<size_t>(path) < targets_.size() ? targets_[static_cast<size_t>(path)] : nullptr;
}

void ScenePoseSink::restore() {
    for (size_t i = 0; i < targets_.size(); ++i) {
        GameObject* o = targets_[i];
        if (!o) continue;
        const Rest& r = rest_[i];
        // Channels without keys are left alone, so changes made to them since resolve survive.
        if (r.animatesPosition) o->localPosition = r.position;
        if (r.animatesRotation) o->localRotation = r.rotation;
        if (r.animatesScale) o->localScale = r.scale;
    }
}

void ScenePoseSink::setLocalPosition(int path, const glm::vec3& position) {
    if (GameObject* o = target(path)) o->localPosition = position;
}

void ScenePoseSink::setLocalRotation(int path, const glm::quat& rotation) {
    if (GameObject* o = target(path)) o->localRotation = rotation;
}

void ScenePoseSink::setLocalScale(int path, const glm::vec3& scale) {
    if (GameObject* o = target(path)) o->localScale = scale;
}

} // namespace sf
