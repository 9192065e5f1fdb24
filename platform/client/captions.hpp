#pragma once
// Captions for the sounds that matter, drawn at the bottom of the HUD while the player has
// them on: gunfire nearby and footsteps (not the player's own), the bomb's planting beeps,
// a grenade landing close and an explosion, each with the side it came from (ahead, right,
// behind, left of the listener). A caption stays a few seconds of real time; the same one
// again refreshes it, and there are never more than four.
#include <array>

#include <glm/glm.hpp>

#include "platform/core/audio_models.hpp"
#include "platform/render/frame.hpp"

namespace sf {

class Engine;

class Captions : public SoundObserver {
public:
    static constexpr double seconds = 3.0;
    static constexpr std::size_t most = 4;

    explicit Captions(Engine& engine) : engine_(engine) {}
    void played(AudioSource& source, const AudioClip& clip) override;
    // Appends the captions still up to the frame's UI for a screen of that pixel size.
    void append(FrameDescription& frame, glm::vec2 screenSize, float textSize);
    // The captions up now, newest last (for tests and tools); empty entries are gone ones.
    struct Entry {
        char text[48] = {};
        double until = -1;
    };
    const std::array<Entry, most>& entries() const { return entries_; }

    // What a clip is called in a caption, or null when it is not captioned.
    static const char* nameOf(std::string_view clip);
    // The side of `at` seen from `listener` (its position and facing): "AHEAD", "RIGHT", "BEHIND", "LEFT".
    static const char* sideOf(const GameObject& listener, glm::vec3 at);

private:
    Engine& engine_;
    std::array<Entry, most> entries_{};
};

} // namespace sf
