#pragma once
// One instruction from the game thread to the audio thread. Plain data only, so a
// command crosses the queue without allocating.
#include "platform/audio/audio_types.hpp"

#include <cstdint>

namespace sf {

class PcmClip;

struct AudioCommand {
    enum class Kind : std::uint8_t {
        Settings,     // source settings changed
        Play,         // start the main voice; startSample < 0 means the next block
        PlayOneShot,  // start an extra voice that nothing but stop() cuts
        StopMain,     // stop the main voice (its clip was changed or cleared)
        StopAll,      // stop the main voice and the one-shots of a source
        Listener,     // listener moved or master volume changed
    };
    Kind kind = Kind::Settings;
    int source = -1;
    std::uint32_t sequence = 0;  // play number of a main voice, reported back when it ends
    const PcmClip* clip = nullptr;
    float volumeScale = 1;
    std::int64_t startSample = -1;
    SourceSettings settings;
    ListenerState listener;
};

} // namespace sf
