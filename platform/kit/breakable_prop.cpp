/*
 * Counts damage against a prop's hit points and swaps it for flying pieces when they run out.
 * Blasts reach it through the DamageRegistry, which it joins while enabled; takeDamage and direct
 * calls both end in ApplyDamage. Break then hides the prop, spawns the pieces and schedules
 * ClearPieces, which destroys them and the prop.
 */
#include "platform/kit/breakable_prop.hpp"

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/prop_parts.hpp"

namespace sf {

void BreakableProp::onEnable() { DamageRegistry::join(engine(), this); }
void BreakableProp::onDisable() { DamageRegistry::leave(engine(), this); }
Vec3 BreakableProp::damageCentre() const { return propCentre(gameObject()); }

void BreakableProp::takeDamage(const DamageHit& hit) { ApplyDamage(hit.amount); }

void BreakableProp::ApplyDamage(float amount) {
    // Keeps Break from running twice: the hidden prop still exists until ClearPieces, and further
    // hits may arrive meanwhile.
    if (broken_) return;
    hitPoints -= amount;
    // Reaching exactly zero breaks it: 20 points are used up by hits of 12 and 8.
    if (hitPoints <= 0) Break();
}

void BreakableProp::Break() {
    broken_ = true;
    const Vec3 centre = propCentre(gameObject());
    // Without an enabled collider the box has no extent, so the pieces all start at the centre.
    Bounds box{centre, centre};
    if (const Collider* c = gameObject().getComponent<Collider>(); c && c->enabled()) box = c->bounds();
    Material* material = pieceMaterial;
    if (!material)
        if (Renderer* r = gameObject().getComponentInChildren<Renderer>()) material = r->sharedMaterial;
    hideProp(gameObject());
    playPropSound(gameObject(), breakSound);
    // The prop outlives its breaking by piecesStayTime, so it leaves the registry now rather than
    // waiting for onDisable. Leaving a second time there does nothing.
    DamageRegistry::leave(engine(), this);

    Random& rng = random();
    for (int i = 0; i < pieceCount; ++i) {
        GameObject* piece = engine().createObject(gameObject().name + " piece");
        piece->layer = gameObject().layer;
        const Vec3 at{rng.range(box.min.x, box.max.x), rng.range(box.min.y, box.max.y), rng.range(box.min.z, box.max.z)};
        piece->setPosition(at);
        piece->setEulerAngles({rng.range(0.f, 360.f), rng.range(0.f, 360.f), 0});
        piece->localScale = Vec3(pieceSize);
        auto* renderer = piece->addComponent<Renderer>();
        renderer->mesh = "box";
        renderer->sharedMaterial = material;
        piece->addComponent<BoxCollider>();
        auto* body = piece->addComponent<Rigidbody>();
        body->mass = 0.3f;
        Vec3 out = at - centre;
        // The lift sends pieces from the lower half upwards too, and keeps the vector from being
        // zero, which normalize could not handle. A piece at the very centre gets (0, 0.5, 0) and
        // flies straight up.
        out.y = std::max(out.y, 0.f) + 0.5f;
        body->setVelocity(glm::normalize(out) * pieceSpeed * rng.range(0.6f, 1.f));
        pieces_.push_back(piece);
    }
    // The prop itself must stay alive until then, as the delayed call runs on it.
    invoke(&BreakableProp::ClearPieces, piecesStayTime);
}

void BreakableProp::ClearPieces() {
    for (GameObject* piece : pieces_) engine().destroy(piece);
    pieces_.clear();
    engine().destroy(&gameObject());
}

void BreakableProp::describe(TypeBuilder<BreakableProp>& t) {
    t.field("hitPoints", &BreakableProp::hitPoints)
        .field("pieceCount", &BreakableProp::pieceCount)
        .field("pieceSize", &BreakableProp::pieceSize)
        .field("pieceSpeed", &BreakableProp::pieceSpeed)
        .field("piecesStayTime", &BreakableProp::piecesStayTime)
        .field("breakSound", &BreakableProp::breakSound)
        .field("pieceMaterial", &BreakableProp::pieceMaterial)
        .hidden("broken", &BreakableProp::broken_);
}

} // namespace sf
