#pragma once
// One core Animator run by an AnimatorMachine: the component's boolean parameters are
// copied into the machine every frame, and the machine cross-fades the clips of the
// Animation on the same object (if there is one). A disabled or hidden Animator holds
// still; its clips stop and the animated channels go back to their rest pose, and when
// it runs again it starts over from the entry state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator_machine.hpp"
#include "platform/core/animator.hpp"

namespace sf {

class Animation;
class AssetDatabase;

// Kept on the Animator it runs (Animator::driver), so it goes with it.
class AnimatorBinding final : public Animator::Driver {
public:
    // Loads the Animator's controller asset; without one the binding does nothing.
    AnimatorBinding(Animator& animator, AssetDatabase& assets);

    // Whether this binding is for `animator` as it is now (same object, same controller).
    bool matches(const Animator& animator) const;
    // Feeds the parameters and runs the machine by `dt` seconds of game time.
    void update(float dt);
    // Whether the binding drives `animation`.
    bool drives(const Animation& animation) const { return animation_ == &animation; }
    // The machine, or nullptr when the controller could not be loaded.
    AnimatorMachine* machine() { return machine_.get(); }

private:
    void restart();

    Animator* animator_;
    std::uint64_t objectId_;
    std::string controllerName_;
    std::shared_ptr<const AnimatorController> controller_;
    Animation* animation_ = nullptr;
    std::unique_ptr<AnimatorMachine> machine_;
    std::vector<std::string> unknownReported_;
    bool running_ = true;
};

} // namespace sf
