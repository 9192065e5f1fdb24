/*
 * Loads the configured scene as soon as a collider enters the volume.
 */
#include "mission/load_scene.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace sf {

void LoadScene::onTriggerEnter(Collider&) {
    log("Loading Level");
    engine().loadScene(level);
}

} // namespace sf
