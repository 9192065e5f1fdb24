#include "mission/player_damage_hooks.hpp"

#include <cmath>
#include <cstdio>

#include "mission/game_manager.hpp"
#include "platform/core/ui.hpp"

namespace sf {

namespace {
// A whole number as text; +0.0 turns a negative zero into a plain 0.
std::string wholeNumber(double value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.0f", value + 0.0);
    return buffer;
}
} // namespace

std::string PlayerDamageHooks::formatHitPoints(float hitPoints) {
    const double whole = std::round(static_cast<double>(hitPoints));
    return whole == 0 ? std::string() : wholeNumber(whole);
}

void PlayerDamageHooks::hitStarting(PlayerCharacter& player) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // nearbyint under the default rounding mode takes halves to the even neighbour.
    const float shown = std::nearbyint(player.hitPoints - 4);
    if (player.hitPointsText) player.hitPointsText->text = wholeNumber(shown);
    if (gm->HealthBar) gm->HealthBar->setFillAmount(shown / 100);
    gm->isAlive = shown > 5;
}

void PlayerDamageHooks::hitApplied(PlayerCharacter& player) {
    if (GameManager* gm = GameManager::instance; gm && player.hitPoints < 1) gm->isAlive = false;
}

void PlayerDamageHooks::onEnable() {
    player_ = gameObject().getComponent<PlayerCharacter>();
    if (player_) player_->setHooks(this);
}

void PlayerDamageHooks::onDisable() {
    if (player_ && player_->hooks() == this) player_->setHooks(nullptr);
    player_ = nullptr;
}

} // namespace sf
