#pragma once
// On the body a dead enemy leaves: announces the kill through the process-wide flag
// `isDie` for two seconds of game time, and after the body's stay time takes the body out
// of the world, leaving its weapon pickup and any arrows stuck in it behind. The enemy's
// health component enables it (copying its stay time) or disables it; disabled, it does
// nothing.
#include "platform/core/fields.hpp"
#include "platform/kit/kit_body.hpp"

namespace sf {

class RemoveBody : public Component, public KitBody {
    SF_COMPONENT(RemoveBody)
public:
    // Set while a kill is announced; one flag for the whole process. The mission HUD shows
    // its kill banner while it is set.
    static inline bool isDie = false;

private:
    float startTime = 0; // game time at which the body was put in the world

public:
    float bodyStayTime = 15;
    GameObject* GunPickup = nullptr; // the weapon the enemy dropped, optional

    // Put in the world by the dead enemy's health: enabled with its stay time, or disabled.
    void bodyPlaced(bool remove, float stayTime) override;

    void start() override;
    void fixedUpdate() override;
    static void describe(TypeBuilder<RemoveBody>& t);

private:
    Sequence AnnounceKill();
};

} // namespace sf
