/*
 * Turns weighted clip samples into one local pose per path, layer by layer. A blend starts from
 * the rest pose, sums the samples of one layer in scratch tables, then folds that layer over the
 * result so far before the next one begins. States must arrive grouped by layer, lowest first,
 * because a layer closes as soon as a different layer number turns up.
 */
#include "platform/anim/pose_blender.hpp"

#include "platform/anim/animation_state.hpp"

namespace sf {

void PoseBlender::resize(size_t count) {
    rest_.resize(count);
    result_.resize(count);
    layerSum_.resize(count);
    layerWeight_.resize(count);
    animated_.resize(count);
}

void PoseBlender::setRestPose(int path, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    rest_[static_cast<size_t>(path)] = {position, rotation, scale};
}

void PoseBlender::accumulate(const AnimationState& s) {
    const AnimationClip& clip = s.clip();
    const float t = clip.localTime(s.time());
    const float w = s.weight();
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const ClipTrack& tr = clip.tracks[i];
        // trackPaths_ runs parallel to the clip's tracks, and its indices must lie below the count
        // last given to resize.
        const auto p = static_cast<size_t>(s.trackPaths_[i]);
        Channels& sum = layerSum_[p];
        Weights& ws = layerWeight_[p];
        if (!tr.position.empty()) {
            sum.position += w * AnimationClip::sample(tr.position, t);
            ws.position += w;
        }
        if (!tr.rotation.empty()) {
            glm::quat q = AnimationClip::sample(tr.rotation, t);
            // Keep every contribution in the hemisphere of the pose below, so the
            // weighted sum does not cancel out between q and -q.
            if (glm::dot(q, result_[p].rotation) < 0) q = -q;
            sum.rotation = sum.rotation + w * q;
            ws.rotation += w;
        }
        if (!tr.scale.empty()) {
            sum.scale += w * AnimationClip::sample(tr.scale, t);
            ws.scale += w;
        }
    }
}

void PoseBlender::closeLayer() {
    for (size_t p = 0; p < result_.size(); ++p) {
        Channels& sum = layerSum_[p];
        Weights& ws = layerWeight_[p];
        Channels& out = result_[p];
        if (ws.position > 0) {
            // Dividing by the total weight gives the layer's own average, and the capped total
            // says how far it covers the pose below. With x = 2 at weight 0.5 and x = 4 at 0.25,
            // the average is 2.67 and the result moves 75% of the way there.
            out.position = glm::mix(out.position, sum.position / ws.position, std::min(ws.position, 1.0f));
            animated_[p] |= 1;
        }
        if (ws.rotation > 0) {
            // Normalising removes the scale of the weighted sum, so no division by the total is
            // needed.
            const glm::quat avg = glm::normalize(sum.rotation);
            out.rotation = glm::normalize(glm::slerp(out.rotation, avg, std::min(ws.rotation, 1.0f)));
            animated_[p] |= 2;
        }
        if (ws.scale > 0) {
            out.scale = glm::mix(out.scale, sum.scale / ws.scale, std::min(ws.scale, 1.0f));
            animated_[p] |= 4;
        }
        // The rotation sum restarts at all zeros, since the identity that Channels defaults to
        // would pull the average towards no rotation.
        sum = {glm::vec3(0), glm::quat(0, 0, 0, 0), glm::vec3(0)};
        ws = {};
    }
}

void PoseBlender::blend(const std::vector<AnimationState*>& states, PoseSink& sink) {
    for (size_t p = 0; p < result_.size(); ++p) {
        result_[p] = rest_[p];
        layerSum_[p] = {glm::vec3(0), glm::quat(0, 0, 0, 0), glm::vec3(0)};
        layerWeight_[p] = {};
        animated_[p] = 0;
    }
    bool open = false;
    int layer = 0;
    for (const AnimationState* s : states) {
        if (!s->enabled() || s->weight() <= 0) continue;
        // The finished layer must be folded in before accumulate runs again, as its hemisphere
        // test reads result_.
        if (open && s->layer() != layer) closeLayer();
        open = true;
        layer = s->layer();
        accumulate(*s);
    }
    if (open) closeLayer();
    for (size_t p = 0; p < result_.size(); ++p) {
        const int path = static_cast<int>(p);
        if (animated_[p] & 1) sink.setLocalPosition(path, result_[p].position);
        if (animated_[p] & 2) sink.setLocalRotation(path, result_[p].rotation);
        if (animated_[p] & 4) sink.setLocalScale(path, result_[p].scale);
    }
}

} // namespace sf
