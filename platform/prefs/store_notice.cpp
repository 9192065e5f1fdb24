/*
 * Takes the store's notice once as the panel starts, then leaves the panel up until the timed
 * sequence or Dismiss deactivates it.
 */
#include "platform/prefs/store_notice.hpp"

#include "platform/prefs/preference_store.hpp"

namespace sf {

void StoreNotice::start() {
    auto* prefs = engine().service<PreferenceStore>();
    // Without a registered store the notice stays empty, so the panel hides.
    const std::string notice = prefs ? prefs->takeNotice() : std::string();
    if (notice.empty() || label == nullptr) {
        gameObject().setActive(false);
        return;
    }
    label->text = notice;
    startSequence("HideLater", HideLater());
}

void StoreNotice::Dismiss() { gameObject().setActive(false); }

Sequence StoreNotice::HideLater() {
    co_await WaitRealSeconds{seconds};
    Dismiss();
}

void registerStoreNotice() { ComponentRegistry::global().add<StoreNotice>(); }

} // namespace sf
