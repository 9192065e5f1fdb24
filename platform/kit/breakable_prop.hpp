#pragma once
// A crate or a pane of glass that breaks into pieces once its hit points are gone. The
// intact prop disappears, pieces of its material fly apart, and after a while the pieces
// and the prop are gone.
#include "platform/core/fields.hpp"
#include "platform/kit/damage.hpp"

namespace sf {

class AudioClip;
class Material;

class BreakableProp : public Component, public DamageReceiver {
    SF_COMPONENT(BreakableProp)
public:
    float hitPoints = 20;
    int pieceCount = 6;
    float pieceSize = 0.25f;      // edge of a piece, metres
    float pieceSpeed = 3;         // how fast the pieces fly apart
    float piecesStayTime = 4;     // seconds of game time before the pieces go
    AudioClip* breakSound = nullptr;
    Material* pieceMaterial = nullptr; // unset: the prop's own material

    void ApplyDamage(float amount);
    bool broken() const { return broken_; }

    void takeDamage(const DamageHit& hit) override;
    Vec3 damageCentre() const override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<BreakableProp>& t);

private:
    void Break();
    void ClearPieces();

    bool broken_ = false;
    std::vector<GameObject*> pieces_;
};

} // namespace sf
