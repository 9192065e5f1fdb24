#include "menus/ads_button_manager.hpp"

#include "platform/core/time.hpp"

namespace sf {

void AdsButtonManager::update() {
    timer += time().deltaTime;
    if (timer < 16) {
        const size_t picture = static_cast<size_t>(timer / 4);
        if (picture < adsSprites.size()) AdsOpenBtn->graphic()->sprite = adsSprites[picture];
    }
    // Exactly 16 s keeps the last picture one more frame; the cycle restarts after.
    if (timer > 16) timer = 0;
}

void AdsButtonManager::describe(TypeBuilder<AdsButtonManager>& t) {
    t.field("AdsOpenBtn", &AdsButtonManager::AdsOpenBtn).required()
        .field("adsSprites", &AdsButtonManager::adsSprites)
        .hidden("timer", &AdsButtonManager::timer);
}

} // namespace sf
