/*
 * Holds the mission flags and turns them into HUD and clock state every frame. PutBomb, called
 * from outside, fills the progress bar and in the end sets isPlanted. Once the item is both
 * collected and planted, update schedules ExtractionPoint, which marks the mission complete, and a
 * later update stops the clock and shows the end screen. The clock is set running again in start,
 * because a finished level leaves the time scale at 0.
 */
#include "mission/game_manager.hpp"

#include <string>

#include "mission/level_keys.hpp"
#include "mission/remove_body.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/kit/player_input.hpp"
#include "weapons/weapon_behavior.hpp"

namespace sf {

namespace {
void show(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}
} // namespace

void GameManager::awake() {
    instance = this;
    // Only a stored -1 mutes the game; a missing key reads as 0 and gives full volume.
    engine().listenerVolume = levelkeys::read(*this, levelkeys::keys::sound, 0) == -1 ? 0.0f : 1.0f;
}

void GameManager::start() {
    inp = engine().findObjectOfType<PlayerInput>();
    if (ActionfillAmount) ActionfillAmount->setEnabled(false);
    show(MissionFaild, false);
    show(MissionCompleteScreen, false);
    isAlive = true;
    engine().time().timeScale = 1;
}

void GameManager::update() {
    // Looked up anew each frame, so the HUD follows whichever weapon the search finds, and the
    // weapon parts are skipped when there is none.
    wb = engine().findObjectOfType<WeaponBehavior>();
    if (wb) {
        if (ammonations) ammonations->text = std::to_string(wb->bulletsLeft) + " / " + std::to_string(wb->ammo);
        int i = wb->currentWeaponIndex;
        // An index outside 0 to 9, or past the end of the sprite list, leaves the icon as it was.
        if (weaponIcon && i >= 0 && i <= 9 && i < static_cast<int>(weaponSprites.size()))
            weaponIcon->sprite = weaponSprites[i];
    }

    if (isCollected && isPlanted) {
        // Without this flag, every frame of the two-second delay would schedule another call.
        if (!extractionScheduled) {
            extractionScheduled = true;
            invoke(&GameManager::ExtractionPoint, 2.0f);
        }
    } else if (currentLevelPoint >= 0 && currentLevelPoint < static_cast<int>(extractionPoint.size())) {
        show(extractionPoint[currentLevelPoint], false);
    }

    if (isAlive) {
        show(MissionFaild, false);
    } else {
        engine().time().timeScale = 0;
        show(MissionFaild, true);
        for (auto key : levelkeys::keys::healthPack) levelkeys::remove(*this, key);
    }

    if (isMissionComplete) {
        engine().time().timeScale = 0;
        show(MissionCompleteScreen, true);
    } else {
        show(MissionCompleteScreen, false);
    }

    show(enemyKillStatus, RemoveBody::isDie);
    if (wb) show(emptyGunText, wb->bulletsLeft == 0);
}

void GameManager::PutBomb() {
    // The bar's fill amount is the only record of the progress, so without the bar nothing can be
    // planted.
    if (!inp || !ActionfillAmount) return;
    const float dt = time().deltaTime;
    if (inp->useHold()) {
        ActionfillAmount->setEnabled(true);
        timer = 0.2f;
        // A fifth of the bar per second, so a full hold from empty takes about five seconds.
        ActionfillAmount->setFillAmount(ActionfillAmount->fillAmount() + dt * 0.2f);
        if (ActionfillAmount->fillAmount() == 1.0f) {
            isPlanted = true;
            ActionfillAmount->setEnabled(false);
        }
    } else {
        // Letting go drains the bar at the rate in timer, which is 0 until the first hold and 0.2
        // afterwards. Two seconds held give 0.4, and one second released brings that down to 0.2.
        ActionfillAmount->setFillAmount(ActionfillAmount->fillAmount() - timer * dt);
    }
}

void GameManager::ExtractionPoint() { isMissionComplete = true; }

void GameManager::testing() { log("Calling"); }

// The check leaves a newer manager in place if it has already taken over the pointer.
void GameManager::onDestroy() {
    // The static must not outlive the scene's object: a later reader would touch freed memory.
    if (instance == this) instance = nullptr;
}

void GameManager::describe(TypeBuilder<GameManager>& t) {
    t.staticField("instance", &GameManager::instance)
        .field("enemyKillStatus", &GameManager::enemyKillStatus)
        .hidden("inp", &GameManager::inp)
        .field("isAlive", &GameManager::isAlive)
        .field("isMissionComplete", &GameManager::isMissionComplete)
        .field("MissionCompleteScreen", &GameManager::MissionCompleteScreen)
        .field("MissionFaild", &GameManager::MissionFaild)
        .field("HealthBar", &GameManager::HealthBar)
        .field("sheildBar", &GameManager::sheildBar)
        .field("extractionPoint", &GameManager::extractionPoint)
        .hidden("currentLevelPoint", &GameManager::currentLevelPoint)
        .field("ActionfillAmount", &GameManager::ActionfillAmount)
        .hidden("timer", &GameManager::timer)
        .field("isPlanted", &GameManager::isPlanted)
        .field("isCollected", &GameManager::isCollected)
        .field("collectItems", &GameManager::collectItems)
        .field("wb", &GameManager::wb)
        .field("ammonations", &GameManager::ammonations)
        .field("task1Text", &GameManager::task1Text)
        .field("task2Text", &GameManager::task2Text)
        .field("weaponSprites", &GameManager::weaponSprites)
        .field("weaponIcon", &GameManager::weaponIcon)
        .field("emptyGunText", &GameManager::emptyGunText)
        .field("accText", &GameManager::accText)
        .field("acc", &GameManager::acc)
        .hidden("extractionScheduled", &GameManager::extractionScheduled)
        .op("PutBomb", &GameManager::PutBomb)
        .op("ExtractionPoint", &GameManager::ExtractionPoint)
        .op("testing", &GameManager::testing);
}

} // namespace sf
