#include "platform/kit/hit_rules.hpp"

#include "platform/core/object.hpp"

namespace sf {

bool applyDamageByLayer(GameObject& struck, const LayerHit& hit) {
    (void)struck;
    (void)hit;
    return false;
}

} // namespace sf
