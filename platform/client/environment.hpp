#pragma once
// The scene's atmosphere: fog, ambient light and, with `look`, the lit look's sky, exposure,
// ground light and sun shadows. A scene without one draws without fog, with the renderer's
// default ambient, in the flat look. The active Environment found first wins, so a level
// keeps one under each chapter and the shown chapter's applies.
#include "platform/core/fields.hpp"

namespace sf {

class Environment : public Component {
    SF_COMPONENT(Environment)
public:
    bool fog = true;
    Color fogColor{0.55f, 0.62f, 0.7f, 1};
    float fogStart = 30, fogEnd = 160;
    Color ambient{0.3f, 0.3f, 0.32f, 1};
    // The lit look (generated surfaces, shadows, sky, tone mapping); off draws flat.
    bool look = false;
    float exposure = 1;
    Color groundAmbient{0.12f, 0.1f, 0.08f, 1};
    Color skyZenith{0.2f, 0.4f, 0.75f, 1};
    Color skyHorizon{0.65f, 0.75f, 0.85f, 1};
    float sunDiscSize = 1;
    float cloudCover = 0.4f;
    Color cloudColor{1, 1, 1, 1};
    float stars = 0;
    float shadowDistance = 45;
    static void describe(TypeBuilder<Environment>& t);
};

} // namespace sf
