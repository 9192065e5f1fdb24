#pragma once
// The animation module: after the frame updates and sequences it runs every Animator
// that names a controller and then advances and evaluates every running Animation on
// game time, so late updates see this frame's pose. It also makes the "anim/" clip and
// "animators/" controller assets from content files. Both kinds register themselves
// when they awake and leave when destroyed, so a frame costs what they do.
#include <vector>

#include "platform/anim/scene/animator_binding.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/roster.hpp"

namespace sf {

class Animation;
class Animator;

class SceneAnimation final : public EngineModule {
public:
    // Adds the module, provides it as a service and adds the asset providers.
    explicit SceneAnimation(Engine& engine);
    // Removes the module and the service.
    ~SceneAnimation() override;
    SceneAnimation(const SceneAnimation&) = delete;
    SceneAnimation& operator=(const SceneAnimation&) = delete;

    // Runs animators, then advances and evaluates Animations.
    void animate(Engine& engine) override;

    // An awoken Animation joins the frame (Animation::awake calls this).
    void add(Animation& animation);
    // A destroyed Animation leaves it; an animator driving it binds afresh.
    void remove(Animation& animation);
    // The machine running `animator`, or nullptr (no controller, or not yet seen).
    AnimatorMachine* machineOf(const Animator& animator);

private:
    struct ProviderLink;
    AnimatorBinding* bindingOf(Animator& animator);

    Engine& engine_;
    Roster<Animation> animations_;
    std::shared_ptr<ProviderLink> provider_;
};

} // namespace sf
