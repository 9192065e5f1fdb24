/*
 * Turns the player's last hit into the brightness of four HUD arrows, anew in each late update.
 * The character found at start holds where the hit came from and when; damageArrows, which keeps
 * no state of its own, turns these into four strengths that set each image's visibility and alpha.
 * With no character the strengths stay 0 and the arrows are hidden.
 */
#include "platform/kit/damage_indicator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/kit/player_character.hpp"

namespace sf {

void damageArrows(Vec3 at, float yawDegrees, Vec3 from, float age, float showTime, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = 0;
    const float dx = from.x - at.x, dz = from.z - at.z;
    // A hit from straight above, below or the same spot has no horizontal bearing, so nothing
    // lights. The age test also keeps a showTime of 0 from reaching the division below.
    if (age < 0 || age >= showTime || dx * dx + dz * dz < 1e-6f) return;
    // Bearing of the attacker relative to the heading, clockwise from ahead (+Z, yaw 0).
    const float bearing = std::atan2(dx, dz) - yawDegrees * 3.14159265f / 180.0f;
    const float fade = 1.0f - age / showTime;
    // Arrow i points i quarter turns clockwise from ahead. At yaw 0 with the attacker at dx = dz,
    // the bearing is 45 degrees: ahead and right both get 0.71, behind and left clamp to 0.
    for (int i = 0; i < 4; ++i) out[i] = std::max(0.0f, std::cos(bearing - static_cast<float>(i) * 1.5707963f)) * fade;
}

void DamageIndicator::start() {
    if (GameObject* player = engine().findWithTag("Player")) character_ = player->getComponent<PlayerCharacter>();
}

void DamageIndicator::lateUpdate() {
    float shown[4] = {0, 0, 0, 0};
    if (character_ != nullptr) {
        const GameObject& p = character_->gameObject();
        damageArrows(p.position(), p.eulerAngles().y, character_->damageFrom,
                     static_cast<float>(time().time - character_->damageTime), showTime, shown);
    }
    // Must keep the index order damageArrows fills.
    Image* arrows[4] = {ahead, right, behind, left};
    for (int i = 0; i < 4; ++i) {
        if (arrows[i] == nullptr) continue;
        // Only a lit arrow is on screen, and none while the clock stands.
        const bool show = shown[i] > 0.01f && time().timeScale > 0;
        if (arrows[i]->gameObject().activeSelf() != show) arrows[i]->gameObject().setActive(show);
        arrows[i]->color = color;
        arrows[i]->color.a = color.a * shown[i];
    }
}

void DamageIndicator::describe(TypeBuilder<DamageIndicator>& t) {
    t.field("ahead", &DamageIndicator::ahead)
        .field("right", &DamageIndicator::right)
        .field("behind", &DamageIndicator::behind)
        .field("left", &DamageIndicator::left)
        .field("showTime", &DamageIndicator::showTime)
        .field("color", &DamageIndicator::color);
}

} // namespace sf
