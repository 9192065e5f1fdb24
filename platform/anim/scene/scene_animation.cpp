/*
 * Hooks animation into the engine as a module, a service and an asset provider. Each frame it
 * brings the bindings of the Animators up to date and steps them, then advances and evaluates the
 * Animations in its roster. Bindings live on the Animators themselves and are replaced when the
 * object or controller name no longer matches.
 */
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
    // The lambda shares ownership of the link, so it can still be called after the module is gone
    // and then answers nullptr.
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
    // Withdraws the service only if it is still this module, leaving a later replacement in place.
    if (engine_.service<SceneAnimation>() == this) engine_.provide<SceneAnimation>(nullptr);
}

void SceneAnimation::add(Animation& animation) { animations_.add(animation, animation.moduleSlot_); }

void SceneAnimation::remove(Animation& animation) {
    animations_.remove(animation.moduleSlot_);
    // A machine holds the player of the Animation on its own object.
    for (const auto& c : animation.gameObject().components())
        if (auto* animator = dynamic_cast<Animator*>(c.get())) animator->driver.reset();
}

AnimatorBinding* SceneAnimation::bindingOf(Animator& animator) {
    // The cast is unchecked, so driver must hold an AnimatorBinding or null.
    auto* binding = static_cast<AnimatorBinding*>(animator.driver.get());
    if (animator.controller.empty()) {
        animator.driver.reset();
        return nullptr;
    }
    if (!binding || !binding->matches(animator)) {
        animator.driver = std::make_unique<AnimatorBinding>(animator, engine_.assets());
        // The assignment frees the previous binding, so the pointer has to be read again.
        binding = static_cast<AnimatorBinding*>(animator.driver.get());
    }
    return binding;
}

AnimatorMachine* SceneAnimation::machineOf(const Animator& animator) {
    auto* binding = static_cast<AnimatorBinding*>(animator.driver.get());
    // Does not create a binding, and a controller renamed since the last frame gives nullptr until
    // animate rebinds it.
    return binding && binding->matches(animator) ? binding->machine() : nullptr;
}

void SceneAnimation::animate(Engine& engine) {
    const float dt = engine.time().deltaTime;
    // Animators go first so that the fades they start are advanced and shown in the same frame.
    engine.roster<Animator>().forEach([&](Animator& animator) {
        if (animator.destroyPending()) return;
        if (AnimatorBinding* b = bindingOf(animator)) b->update(dt);
    });
    animations_.forEach([&](Animation& a) {
        if (!a.isActiveAndEnabled()) return;
        a.advance(dt);
        a.evaluate();
    });
}

} // namespace sf
