#pragma once
// Keeps its object at a fixed offset from the player, turned as it was authored: weather
// placed in a chapter (a rain emitter) goes wherever the player goes, so the drops fall round
// the player in every part of the map. Without a player in the scene the object stays put.
#include "platform/core/fields.hpp"

namespace sf {

class FollowPlayer : public Component {
    SF_COMPONENT(FollowPlayer)
public:
    Vec3 offset{0, 8, 0};  // world metres from the player's feet

    void lateUpdate() override;
    static void describe(TypeBuilder<FollowPlayer>& t) { t.field("offset", &FollowPlayer::offset); }
};

} // namespace sf
