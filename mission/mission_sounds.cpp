/*
 * Polls the GameManager once a frame and turns changes in its state into one-shot sounds. The
 * collect, complete and failed cues compare the current state with the copy kept from the previous
 * frame, so each plays on the frame its state turns on and not while it stays on. The planting
 * beep is timed instead, from the fill of the hold.
 */
#include "mission/mission_sounds.hpp"

#include <algorithm>

#include "mission/game_manager.hpp"
#include "platform/core/time.hpp"
#include "platform/core/ui.hpp"

namespace sf {

// The clamp keeps the interval between 0.6 and 0.1 s for a fill outside 0..1; a half-full hold
// gives 0.6 - 0.5 * 0.5 = 0.35 s.
float plantBeepInterval(float fill) { return 0.6f - 0.5f * std::clamp(fill, 0.0f, 1.0f); }

void MissionSounds::start() {
    if (source == nullptr) source = gameObject().getComponent<AudioSource>();
    // Seeds the remembered states, so that an item already collected or a screen already up at
    // start does not sound its cue on the first update.
    if (const GameManager* gm = GameManager::instance) {
        collected_ = gm->isCollected;
        complete_ = gm->MissionCompleteScreen && gm->MissionCompleteScreen->activeInHierarchy();
        failed_ = gm->MissionFaild && gm->MissionFaild->activeInHierarchy();
    }
}

void MissionSounds::play(const AudioClip* clip, float volume) {
    if (source != nullptr && clip != nullptr) source->playOneShot(clip, volume);
}

void MissionSounds::update() {
    const GameManager* gm = GameManager::instance;
    if (gm == nullptr) return;
    if (gm->isCollected && !collected_) play(collectClip, 0.8f);
    collected_ = gm->isCollected;

    // The hold fills in the physics steps while use is held at the site and drains when it
    // is let go: beep while it is not draining (a frame without a physics step leaves it level).
    const float fill = gm->ActionfillAmount && gm->ActionfillAmount->enabled() ? gm->ActionfillAmount->fillAmount() : 0.0f;
    const float dt = time().deltaTime;
    if (fill > 0.0f && fill >= lastFill_ && !gm->isPlanted) {
        sinceBeep_ += dt;
        // The first frame above zero beeps at once; after that the time since the last beep is
        // measured against an interval that shrinks as the fill grows.
        if (lastFill_ <= 0.0f || sinceBeep_ >= plantBeepInterval(fill)) {
            play(beepClip, beepVolume);
            sinceBeep_ = 0;
        }
    } else {
        sinceBeep_ = 0;
    }
    // Stored whether or not a beep was due, so a fill that drops back to 0 lets the next hold beep
    // at once.
    lastFill_ = fill;

    const bool complete = gm->MissionCompleteScreen && gm->MissionCompleteScreen->activeInHierarchy();
    const bool failed = gm->MissionFaild && gm->MissionFaild->activeInHierarchy();
    if (complete && !complete_) play(completeClip, 0.9f);
    if (failed && !failed_) play(failedClip, 0.9f);
    complete_ = complete;
    failed_ = failed;
}

void MissionSounds::describe(TypeBuilder<MissionSounds>& t) {
    t.field("source", &MissionSounds::source)
        .field("collectClip", &MissionSounds::collectClip)
        .field("beepClip", &MissionSounds::beepClip)
        .field("completeClip", &MissionSounds::completeClip)
        .field("failedClip", &MissionSounds::failedClip)
        .field("beepVolume", &MissionSounds::beepVolume);
}

} // namespace sf
