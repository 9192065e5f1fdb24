/*
 * Starts a kill announcement and a stay timer together when the body starts, then checks the timer
 * in each physics step. Once it runs out, whatever should outlive the body is detached and the
 * body is destroyed.
 */
#include "mission/remove_body.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/arrow_projectile.hpp"

namespace sf {

void RemoveBody::bodyPlaced(bool remove, float stayTime) {
    setEnabled(remove);
    // When disabled, the stay time keeps its earlier value.
    if (remove) bodyStayTime = stayTime;
}

void RemoveBody::start() {
    startTime = static_cast<float>(time().time);
    startSequence("AnnounceKill", AnnounceKill());
}

Sequence RemoveBody::AnnounceKill() {
    isDie = true;
    co_await WaitSeconds{2};
    isDie = false;
}

void RemoveBody::fixedUpdate() {
    // Several steps may run before the end of the frame takes the body away.
    if (gameObject().destroyPending()) return;
    // A body started at 40 s with a stay of 15 s goes in the first physics step after 55 s.
    if (!(time().time > static_cast<double>(startTime) + bodyStayTime)) return;

    // Detaching has to come before the destroy call, because children are destroyed along with
    // their parent.
    if (GunPickup) GunPickup->setParent(nullptr);
    for (ArrowProjectile* arrow : gameObject().getComponentsInChildren<ArrowProjectile>(true)) {
        arrow->gameObject().setParent(nullptr);
        // Hands the arrow over to physics: no longer kinematic it can fall, and with a solid box
        // it can come to rest on something.
        if (Rigidbody* body = arrow->body()) body->setKinematic(false);
        if (BoxCollider* box = arrow->box()) box->setTrigger(false);
        arrow->gameObject().tag = "Usable";
        arrow->falling = true;
    }
    engine().destroy(&gameObject());
}

void RemoveBody::describe(TypeBuilder<RemoveBody>& t) {
    t.staticField("isDie", &RemoveBody::isDie)
        .hidden("startTime", &RemoveBody::startTime)
        .hidden("bodyStayTime", &RemoveBody::bodyStayTime)
        .field("GunPickup", &RemoveBody::GunPickup);
}

} // namespace sf
