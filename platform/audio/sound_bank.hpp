#pragma once
// The game's clips, synthesised from the recipe table at load time at the device
// rate. The bank owns them; mixers borrow them, so it must outlive the mixer.
#include "platform/audio/pcm_clip.hpp"

#include <string_view>
#include <vector>

namespace sf {

class SoundBank {
public:
    // Synthesises every recipe at `sampleRate`.
    explicit SoundBank(int sampleRate);
    // The clip of that recipe name; nullptr and a log line naming it when there is none.
    const PcmClip* find(std::string_view name) const;
    // Every clip, in recipe table order.
    const std::vector<PcmClip>& clips() const { return clips_; }

private:
    std::vector<PcmClip> clips_;
};

} // namespace sf
