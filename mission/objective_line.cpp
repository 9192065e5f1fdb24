/*
 * Polls the GameManager each frame and rewrites the two task lines from its flags and from the
 * fill of the hold image. Unset lines are borrowed from the GameManager in start(), which
 * therefore has to find the instance by then, as update() does not try again. The pickup message
 * runs on its own countdown, started by the change of the collected flag.
 */
#include "mission/objective_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "mission/bomb_trigger.hpp"
#include "mission/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/time.hpp"

namespace sf {

namespace {
// The hold fills at 0.2 a second: five seconds from empty.
constexpr float holdFillRate = 0.2f;
} // namespace

float holdSecondsLeft(float fill) {
    const float left = (1.0f - std::clamp(fill, 0.0f, 1.0f)) / holdFillRate;
    // Rounds up to a tenth: a fill of 0.33 leaves 3.35 s, shown as 3.4. The small subtraction
    // stops float error just above a whole tenth from adding another: 2.5 s stays 2.5, not 2.6.
    return std::ceil(left * 10.0f - 1e-3f) / 10.0f;
}

void ObjectiveLine::start() {
    if (const GameManager* gm = GameManager::instance) {
        if (task1 == nullptr) task1 = gm->task1Text;
        if (task2 == nullptr) task2 = gm->task2Text;
        // An item already collected at this point counts as old news, so update() shows no message
        // for it.
        collected_ = gm->isCollected;
    }
    if (collectedMessage) collectedMessage->setActive(false);
}

void ObjectiveLine::set(Text* line, const char* text, bool done) {
    if (line == nullptr) return;
    // Assigning into the string's own storage: no allocation once it has grown to the longest line.
    if (std::strcmp(line->text.c_str(), text) != 0) line->text.assign(text);
    // Set on each call, even when the text is unchanged, so a change to either colour field shows
    // on the next update.
    line->color = done ? doneColor : pendingColor;
}

void ObjectiveLine::update() {
    const GameManager* gm = GameManager::instance;
    if (gm == nullptr) return;
    // The flag, not the pointer, records that the search was made, so a level without a site is
    // not searched again every frame.
    if (!siteLooked_) {
        // The chosen mission's content is shown by the time the first update runs.
        site_ = engine().findObjectOfType<BombTrigger>();
        siteLooked_ = true;
    }
    // A site without a bomb object is a hack point; with no site at all the wording falls back to
    // the bomb.
    const bool bomb = site_ == nullptr || site_->bomb_Planted != nullptr;

    set(task1, gm->isCollected ? "Item collected" : "Collect the item", gm->isCollected);

    char line[64];
    const Image* fill = gm->ActionfillAmount;
    // The finished state is tested first, so a hold image that is still enabled and filled cannot
    // bring the countdown back.
    if (gm->isPlanted) {
        set(task2, bomb ? "Bomb planted" : "System hacked", true);
    } else if (gm->isCollected && fill != nullptr && fill->enabled() && fill->fillAmount() > 0.0f) {
        std::snprintf(line, sizeof line, bomb ? "Planting the bomb: %.1f s" : "Hacking the system: %.1f s",
                      static_cast<double>(holdSecondsLeft(fill->fillAmount())));
        set(task2, line, false);
    } else {
        set(task2, bomb ? "Plant the bomb" : "Hack the system", false);
    }

    // The countdown loses its first frame time in this same update: with 2.5 s and a 0.02 s frame,
    // 2.48 s remain and the message comes up at once.
    if (gm->isCollected && !collected_) messageLeft_ = messageSeconds;
    collected_ = gm->isCollected;
    if (collectedMessage) {
        if (messageLeft_ > 0.0f) messageLeft_ -= time().deltaTime;
        const bool shown = messageLeft_ > 0.0f;
        // Switches the object only when its state differs, not on every frame.
        if (collectedMessage->activeSelf() != shown) collectedMessage->setActive(shown);
    }
}

void ObjectiveLine::describe(TypeBuilder<ObjectiveLine>& t) {
    t.field("task1", &ObjectiveLine::task1)
        .field("task2", &ObjectiveLine::task2)
        .field("collectedMessage", &ObjectiveLine::collectedMessage)
        .field("messageSeconds", &ObjectiveLine::messageSeconds)
        .field("pendingColor", &ObjectiveLine::pendingColor)
        .field("doneColor", &ObjectiveLine::doneColor);
}

} // namespace sf
