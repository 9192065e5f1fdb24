#pragma once
// The player's own sounds: a footstep each stride while walking on the ground (the stride
// shortens with pace, so a sprint steps faster and louder and a crouch slower and softer),
// chosen by what the feet stand on (the surface of the material under them), a push-off on
// a jump and a thud on landing that grows with the fall.
#include <array>

#include "platform/core/audio_models.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class PlayerMotor;

// The stride rule, as a pure step: distance walked since the last footstep, and whether one
// falls in this frame.
struct StrideState {
    float walked = 0;  // metres since the last step
};
struct StrideInput {
    float speed = 0;  // horizontal metres per second
    bool grounded = false, sprinting = false, crouched = false;
};
struct StrideSettings {
    float walkStride = 1.6f, sprintStride = 2.2f, crouchStride = 1.1f;
};
// True when a footstep falls in this frame; a body in the air or standing keeps no stride,
// so the first step after starting out comes half a stride in.
bool strideStep(StrideState& s, const StrideInput& in, const StrideSettings& settings, float dt);

class FootstepSounds : public Component {
    SF_COMPONENT(FootstepSounds)
public:
    AudioSource* source = nullptr;  // where the sounds play; the first on the object when unset
    float walkStride = 1.6f, sprintStride = 2.2f, crouchStride = 1.1f;
    float stepVolume = 0.55f;
    float sprintVolume = 0.8f, crouchVolume = 0.3f;
    float landMinFall = 0.4f;  // metres of fall before landing makes a sound

    // The step sound group ("concrete", "sand", "snow", "grass", "wood", "metal") for a
    // material's impact name, or for the surface drawn on a material that names none.
    static const char* stepGroup(std::string_view surface);

    void start() override;
    void update() override;
    static void describe(TypeBuilder<FootstepSounds>& t);

private:
    const AudioClip* stepClip();
    PlayerMotor* motor_ = nullptr;
    StrideState stride_;
    std::array<const AudioClip*, 6> steps_{};
    const AudioClip* jump_ = nullptr;
    const AudioClip* land_ = nullptr;
    bool wasGrounded_ = true, wasJumping_ = false;
    float airTop_ = 0;
    bool left_ = false;
};

} // namespace sf
