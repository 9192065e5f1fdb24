#pragma once
// On the player's weapon root: puts the player's look settings into play every frame. The
// hip field of view goes to the weapon mount (which narrows from it while aiming), and the
// sights' aim state goes to the input devices, so each input's look takes its aimed or
// scoped share. Without input devices (a headless run) the scene's own values stay.
#include "platform/core/fields.hpp"

namespace sf {

class SightsController;
class WeaponInventory;
class WeaponMount;

class LookSettings : public Component {
    SF_COMPONENT(LookSettings)
public:
    void awake() override;
    void update() override;
    static void describe(TypeBuilder<LookSettings>& t);

private:
    SightsController* sights_ = nullptr;
    WeaponInventory* inventory_ = nullptr;
    WeaponMount* mount_ = nullptr;
};

} // namespace sf
