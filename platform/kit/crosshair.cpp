/*
 * Eases a gap and an opacity towards targets set by the player's movement, aim and weapon, and
 * lays out four bars from them. start looks up the player and inventory; lateUpdate gathers the
 * input, runs crosshairStep once, then calls place for each bar, so the bars share one state. A
 * missing motor or character leaves the input's defaults in force.
 */
#include "platform/kit/crosshair.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/weapon_inventory.hpp"

namespace sf {

void crosshairStep(CrosshairState& s, const CrosshairInput& in, const CrosshairSettings& k, float dt) {
    // Aiming ignores speed. With the default settings, moving at 4 gives 12 + 5 * 4 = 32, being
    // airborne makes it 50 and a recent shot 66; aiming on the ground gives 5, or 13 just after a
    // shot.
    float gap = in.aiming ? k.aimGap : k.restGap + k.gapPerSpeed * in.speed;
    if (!in.grounded) gap += k.airGap;
    if (in.sinceShot < k.shotTime) gap += k.shotGap * (in.aiming ? 0.5f : 1.0f);
    const bool shown = !in.unarmed && !(in.aiming && in.scoped);
    // Capped at 1 so a long frame lands on the target instead of overshooting. At rate 12 and a
    // 1/60 s frame the gap closes 0.2 of the difference, and the opacity 0.4.
    const float follow = std::min(1.0f, k.closeRate * dt);
    s.gap += (gap - s.gap) * follow;
    s.alpha += ((shown ? 1.0f : 0.0f) - s.alpha) * std::min(1.0f, 2.0f * k.closeRate * dt);
}

void Crosshair::start() {
    if (GameObject* player = engine().findWithTag("Player")) {
        motor_ = player->getComponent<PlayerMotor>();
        character_ = player->getComponent<PlayerCharacter>();
    }
    inventory_ = engine().findObjectOfType<WeaponInventory>();
}

void Crosshair::place(RectTransform* bar, Vec2 dir) {
    if (bar == nullptr) return;
    // Gone while the clock stands (pause and the end screens) and while faded out, so it
    // never sits over a menu's buttons.
    const bool show = time().timeScale > 0 && state_.alpha > 0.01f;
    if (bar->gameObject().activeSelf() != show) bar->gameObject().setActive(show);
    if (!show) return;
    // A bar along `dir`, from `gap` to `gap + barLength` out from the centre.
    const Vec2 centre = dir * (state_.gap + barLength * 0.5f);
    // The long side follows the bar's direction. With gap 12 and length 20 the centre lies 22 out
    // and the half length is 10, so the bar spans 12 to 32.
    const Vec2 half = std::fabs(dir.x) > 0.5f ? Vec2{barLength * 0.5f, barWidth * 0.5f} : Vec2{barWidth * 0.5f, barLength * 0.5f};
    // Both anchors sit at the parent's centre, which makes the offsets below distances from that
    // point.
    bar->anchorMin = bar->anchorMax = {0.5f, 0.5f};
    bar->offsetMin = centre - half;
    bar->offsetMax = centre + half;
    // The bar is a dark outline with the light stroke as its child, so it reads on sand and snow.
    if (auto* outline = bar->gameObject().getComponent<Image>()) {
        outline->color = {0, 0, 0, 0.5f * state_.alpha};
    }
    for (GameObject* child : bar->gameObject().children())
        if (auto* stroke = child->getComponent<Image>()) {
            // Restarts from the authored colour each frame; scaling the stroke's current alpha
            // instead would compound the fade.
            stroke->color = color;
            stroke->color.a = color.a * state_.alpha;
        }
}

void Crosshair::lateUpdate() {
    CrosshairInput in;
    if (motor_ != nullptr) {
        // Vertical speed is left out, since leaving the ground has its own widening.
        in.speed = std::sqrt(motor_->velocity.x * motor_->velocity.x + motor_->velocity.z * motor_->velocity.z);
        in.grounded = motor_->grounded;
    }
    if (character_ != nullptr) in.aiming = character_->zoomed;
    const KitWeapon* weapon = inventory_ != nullptr ? inventory_->drawnWeapon() : nullptr;
    if (weapon == nullptr) {
        in.unarmed = true;
    } else {
        const KitWeaponHandling h = weapon->handling();
        in.unarmed = h.unarmed;
        in.scoped = h.scoped;
        // A negative start time keeps the default of 10 seconds, well past shotTime, so no shot
        // widening applies.
        if (h.shootStartTime >= 0) in.sinceShot = static_cast<float>(time().time - h.shootStartTime);
    }
    crosshairStep(state_, in, settings_, time().deltaTime);
    place(top, {0, 1});
    place(bottom, {0, -1});
    place(left, {-1, 0});
    place(right, {1, 0});
}

void Crosshair::describe(TypeBuilder<Crosshair>& t) {
    t.field("top", &Crosshair::top)
        .field("bottom", &Crosshair::bottom)
        .field("left", &Crosshair::left)
        .field("right", &Crosshair::right)
        .field("barLength", &Crosshair::barLength)
        .field("barWidth", &Crosshair::barWidth)
        .field("color", &Crosshair::color);
}

} // namespace sf
