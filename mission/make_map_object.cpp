/*
 * Looks the minimap registry up as an engine service at each call instead of keeping a pointer, so
 * without a registry the start writes a log line and the disable does nothing.
 */
#include "mission/make_map_object.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/minimap/minimap_registry.hpp"

namespace sf {

void makeMapObject::start() {
    if (auto* registry = engine().service<MinimapRegistry>())
        registry->registerMapObject(gameObject(), image);
    else
        log("makeMapObject on '" + gameObject().path() + "': no minimap registry is provided");
}

void makeMapObject::onDisable() {
    if (auto* registry = engine().service<MinimapRegistry>()) registry->removeMapObject(gameObject());
}

void makeMapObject::describe(TypeBuilder<makeMapObject>& t) { t.field("image", &makeMapObject::image); }

} // namespace sf
