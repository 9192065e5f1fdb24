#include "platform/anim/scene/scene_animation.hpp"

#include <algorithm>

#include "platform/anim/scene/animation.hpp"
#include "platform/anim/scene/animation_clip_asset.hpp"
#include "platform/anim/scene/animator_controller_asset.hpp"
#include "platform/core/animator.hpp"

namespace sf {

// The asset database cannot drop a provider; it reaches the content through this link,
// which goes dead with the module.
struct SceneAnimation::ProviderLink {
    const AssetDatabase* assets = nullptr;
};

SceneAnimation::SceneAnimation(Engine& engine) : engine_(engine), provider_(std::make_shared<ProviderLink>()) {
    provider_->assets = &engine.assets();
    engine.assets().addProvider([link = provider_](std::string_view name) -> std::unique_ptr<Asset> {
        if (!link->assets) return nullptr;
        if (auto clip = AnimationClipAsset::load(*link->assets, name)) return clip;
        return AnimatorControllerAsset::load(*link->assets, name);
    });
    engine.provide<SceneAnimation>(this);
    engine.addModule(this);
}

SceneAnimation::~SceneAnimation() {
    provider_->assets = nullptr;
    engine_.removeModule(this);
    if (engine_.service<SceneAnimation>() == this) engine_.provide<SceneAnimation>(nullptr);
}

void SceneAnimation::add(Animation& animation) {
    if (std::find(animations_.begin(), animations_.end(), &animation) == animations_.end())
        animations_.push_back(&animation);
}

void SceneAnimation::remove(Animation& animation) {
    animations_.erase(std::remove(animations_.begin(), animations_.end(), &animation), animations_.end());
    // The machine holds the player; the next look for animators binds afresh.
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [&](const AnimatorBinding& b) { return b.drives(animation); }),
                     animators_.end());
}

AnimatorMachine* SceneAnimation::machineOf(const Animator& animator) {
    for (AnimatorBinding& b : animators_)
        if (b.matches(animator)) return b.machine();
    return nullptr;
}

// Animators are core components that cannot announce themselves, so the module looks
// for them each frame. Bindings whose Animator was not found are dropped without
// touching the (possibly destroyed) component.
void SceneAnimation::findAnimators() {
    const long long frame = engine_.time().frameCount;
    for (Component* c : engine_.allComponents()) {
        if (c->typeName() != Animator::staticTypeName() || c->destroyPending()) continue;
        auto& animator = static_cast<Animator&>(*c);
        if (animator.controller.empty()) continue;
        auto it = std::find_if(animators_.begin(), animators_.end(),
                               [&](const AnimatorBinding& b) { return b.matches(animator); });
        if (it == animators_.end()) {
            animators_.emplace_back(animator, engine_.assets());
            it = animators_.end() - 1;
        }
        it->seenFrame = frame;
    }
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [&](const AnimatorBinding& b) { return b.seenFrame != frame; }),
                     animators_.end());
}

void SceneAnimation::animate(Engine& engine) {
    const float dt = engine.time().deltaTime;
    findAnimators();
    for (AnimatorBinding& b : animators_) b.update(dt);
    for (Animation* a : animations_) {
        if (!a->isActiveAndEnabled()) continue;
        a->advance(dt);
        a->evaluate();
    }
}

} // namespace sf
