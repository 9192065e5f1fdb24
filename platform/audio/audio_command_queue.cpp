/*
 * A fixed-size ring for one pushing and one popping thread, where each side advances its own
 * counter and only reads the other's.
 */
#include "platform/audio/audio_command_queue.hpp"

namespace sf {

AudioCommandQueue::AudioCommandQueue(size_t capacity) {
    // A power of two lets a mask pick the slot: capacity 5 gives 8 slots and mask 7, so count 9
    // lands in slot 1.
    size_t n = 2;
    while (n < capacity) n <<= 1;
    ring_ = std::make_unique<AudioCommand[]>(n);
    mask_ = n - 1;
}

bool AudioCommandQueue::push(const AudioCommand& c) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) > mask_) return false;
    ring_[head & mask_] = c;
    // Published after the slot is written; the release pairs with the acquire in pop, which then
    // sees the whole command.
    head_.store(head + 1, std::memory_order_release);
    return true;
}

bool AudioCommandQueue::pop(AudioCommand& out) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    out = ring_[tail & mask_];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

} // namespace sf
