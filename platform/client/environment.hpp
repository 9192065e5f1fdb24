#pragma once
// The scene's atmosphere: linear fog and the ambient light. A scene without one draws
// without fog and with the renderer's default ambient.
#include "platform/core/fields.hpp"

namespace sf {

class Environment : public Component {
    SF_COMPONENT(Environment)
public:
    bool fog = true;
    Color fogColor{0.55f, 0.62f, 0.7f, 1};
    float fogStart = 30, fogEnd = 160;
    Color ambient{0.3f, 0.3f, 0.32f, 1};
    static void describe(TypeBuilder<Environment>& t);
};

} // namespace sf
