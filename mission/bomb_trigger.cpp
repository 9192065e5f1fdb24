/*
 * Drives the plant or hack objective from a trigger volume. Each stay call with the player inside
 * lets the shared GameManager advance the progress, until its isPlanted flag is set. No progress
 * is kept here, so the stay and exit calls go by the manager's flags.
 */
#include "mission/bomb_trigger.hpp"

#include "mission/game_manager.hpp"
#include "mission/make_map_object.hpp"
#include "mission/trigger_rules.hpp"

namespace sf {

void BombTrigger::start() {
    anim = useButtonAnimator(*this);
    if (bomb_Planted) bomb_Planted->setActive(false);
}

void BombTrigger::onTriggerStay(Collider& other) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // A finished site leaves the minimap, whoever stands in it.
    if (gm->isPlanted)
        if (auto* marker = gameObject().getComponent<makeMapObject>()) marker->setEnabled(false);
    if (!isPlayer(other)) return;
    if (anim) anim->setBool("Action", true);
    if (gm->isCollected && !gm->isPlanted) {
        if (gm->collectItems) {
            gm->collectItems->setEnabled(true);
            gm->collectItems->text =
                bomb_Planted ? "Hold Use Button to Plant the Bomb" : "Hold Use Button to Hack the System";
        }
        gm->PutBomb();
    }
    // Tested after PutBomb, which may have set the flag in this very call, so the prompt goes and
    // the bomb shows without waiting for another step.
    if (gm->isPlanted) {
        if (gm->collectItems) gm->collectItems->setEnabled(false);
        if (anim) anim->setBool("Action", false);
        if (bomb_Planted) bomb_Planted->setActive(true);
    }
}

void BombTrigger::onTriggerExit(Collider& other) {
    GameManager* gm = GameManager::instance;
    if (!isPlayer(other)) return;
    if (anim) anim->setBool("Action", false);
    // Leaving early loses all progress; a finished site is left as it is.
    if (gm && gm->isCollected && !gm->isPlanted) {
        if (gm->collectItems) gm->collectItems->setEnabled(false);
        if (gm->ActionfillAmount) gm->ActionfillAmount->setFillAmount(0);
    }
}

void BombTrigger::describe(TypeBuilder<BombTrigger>& t) {
    t.field("bomb_Planted", &BombTrigger::bomb_Planted).field("anim", &BombTrigger::anim);
}

} // namespace sf
