#pragma once
// Where a source's voices are summed before the master: each bus has its own volume, and
// only the effects bus feeds the reverb (music and ambient beds carry their own space, the
// interface has none).
#include <cstdint>

namespace sf {

enum class AudioBus : std::uint8_t { Effects, Ambience, Ui };
constexpr int audioBusCount = 3;

} // namespace sf
