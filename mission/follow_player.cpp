#include "mission/follow_player.hpp"

#include "platform/core/engine.hpp"

namespace sf {

void FollowPlayer::lateUpdate() {
    // Looked up every frame: the player object may be replaced while the level runs.
    if (const GameObject* player = engine().findWithTag("Player")) gameObject().setPosition(player->position() + offset);
}

} // namespace sf
