#pragma once
// Holds the coin icon for the scene's author; it has no behaviour of its own.
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class CoinsScript : public Component {
    SF_COMPONENT(CoinsScript)
public:
    Image* image = nullptr;

    static void describe(TypeBuilder<CoinsScript>& t) { t.field("image", &CoinsScript::image); }
};

} // namespace sf
