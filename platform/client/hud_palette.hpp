#pragma once
// The colour-blind palette of the HUD and its markers: reds and greens, which the commonest
// colour blindness runs together, become a bright orange and a deep blue, told apart by
// their lightness as well as their hue. Greys, whites, yellows and blues stay as they are.
#include <glm/glm.hpp>

namespace sf {

glm::vec4 colourBlindSafe(glm::vec4 colour);

} // namespace sf
