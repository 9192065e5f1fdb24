#pragma once
// The game's sounds as recipes, named the way content refers to them
// ("sfx/shot_ak47", "sfx/ui_click", ...).
#include "platform/audio/sound_recipe.hpp"

#include <string_view>
#include <vector>

namespace sf {

class SoundRecipeTable {
public:
    // Every recipe of the game, in a fixed order.
    static const std::vector<SoundRecipe>& all();
    // The recipe of that name, or nullptr.
    static const SoundRecipe* find(std::string_view name);
};

} // namespace sf
