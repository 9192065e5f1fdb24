#pragma once
// Tells the player, once, what the preference store has to say: that progress cannot be
// saved, or that saved progress was reset from a damaged file and where that file was
// kept. Placed on a panel of the menu screen; `label` is the Text that shows the notice.
// With nothing to tell the panel hides at start; otherwise it shows for `seconds` of real
// time, or until `Dismiss` (bound to a button) hides it.
#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class StoreNotice : public Component {
    SF_COMPONENT(StoreNotice)
public:
    Text* label = nullptr;
    float seconds = 12;

    void start() override;
    void Dismiss();

    static void describe(TypeBuilder<StoreNotice>& t) {
        t.field("label", &StoreNotice::label).field("seconds", &StoreNotice::seconds).op("Dismiss", &StoreNotice::Dismiss);
    }

private:
    Sequence HideLater();
};

void registerStoreNotice();

} // namespace sf
