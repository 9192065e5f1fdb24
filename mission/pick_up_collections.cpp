/*
 * Offers the item for as long as the player's collider stays in the volume, repeating the prompt
 * and the button animation on each stay call until use is pressed. The result goes into the
 * GameManager's collected flag, which other mission components poll.
 */
#include "mission/pick_up_collections.hpp"

#include "mission/game_manager.hpp"
#include "mission/trigger_rules.hpp"
#include "platform/core/engine.hpp"
#include "platform/kit/player_input.hpp"

namespace sf {

void PickUpCollections::start() { actionAnim = useButtonAnimator(*this); }

void PickUpCollections::onTriggerStay(Collider& other) {
    GameManager* gm = GameManager::instance;
    if (!isPlayer(other) || !gm) return;
    if (!gm->isCollected) {
        if (actionAnim) actionAnim->setBool("Action", true);
        if (gm->collectItems) {
            gm->collectItems->setEnabled(true);
            gm->collectItems->text = "Press Use Button to Collect";
        }
        if (gm->inp && gm->inp->usePress()) {
            gm->isCollected = true;
            engine().destroy(&gameObject());
        }
    }
    // Tested afresh and not as an else: the call that collects the item must also clear the
    // prompt, since the object is already on its way out.
    if (gm->isCollected) {
        if (actionAnim) actionAnim->setBool("Action", false);
        if (gm->collectItems) gm->collectItems->setEnabled(false);
    }
}

void PickUpCollections::onTriggerExit(Collider& other) {
    GameManager* gm = GameManager::instance;
    if (!isPlayer(other)) return;
    // Needs no GameManager, so the button animation stops on leaving even without one; only the
    // prompt text depends on it.
    if (actionAnim) actionAnim->setBool("Action", false);
    if (gm && gm->collectItems) gm->collectItems->setEnabled(false);
}

void PickUpCollections::describe(TypeBuilder<PickUpCollections>& t) {
    t.field("actionAnim", &PickUpCollections::actionAnim);
}

} // namespace sf
