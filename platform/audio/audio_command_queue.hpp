#pragma once
// Single-producer single-consumer ring of commands: the game thread pushes, the
// audio thread pops, and neither ever waits for the other or allocates.
#include "platform/audio/audio_command.hpp"

#include <atomic>
#include <cstddef>
#include <memory>

namespace sf {

class AudioCommandQueue {
public:
    // Room for `capacity` commands (rounded up to a power of two).
    explicit AudioCommandQueue(size_t capacity = 4096);

    // Game thread: appends a command; false when the ring is full.
    bool push(const AudioCommand& c);
    // Audio thread: takes the oldest command; false when none is waiting.
    bool pop(AudioCommand& out);

private:
    std::unique_ptr<AudioCommand[]> ring_;
    size_t mask_;
    alignas(64) std::atomic<size_t> head_{0};  // next slot to write
    alignas(64) std::atomic<size_t> tail_{0};  // next slot to read
};

} // namespace sf
