#pragma once
// Physics layers: 0 to 31, layer i is bit i of a layer mask.
#include <cstdint>

namespace sf {

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// The mask bit of one layer.
constexpr std::uint32_t layerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

} // namespace sf
