#include "platform/kit/npc_controller.hpp"

#include "platform/kit/damage.hpp"

namespace sf {

void NpcController::onHit(const DamageHit&) {}

void NpcController::Die(Vec3) {
    dead_ = true;
    setEnabled(false);
}

void NpcController::describe(TypeBuilder<NpcController>& t) { t.hidden("dead", &NpcController::dead_); }

} // namespace sf
