#include "platform/kit/arrow_projectile.hpp"

#include "platform/core/physics_models.hpp"

namespace sf {

Rigidbody* ArrowProjectile::body() const { return gameObject().getComponent<Rigidbody>(); }
BoxCollider* ArrowProjectile::box() const { return gameObject().getComponent<BoxCollider>(); }

void ArrowProjectile::describe(TypeBuilder<ArrowProjectile>& t) { t.field("falling", &ArrowProjectile::falling); }

} // namespace sf
