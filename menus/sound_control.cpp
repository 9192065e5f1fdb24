#include "menus/sound_control.hpp"

#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"

namespace sf {

// Only -1 mutes; absent (0) or any other value means sound on.
void soundControl::start() {
    const bool muted = preferences(engine()).getInt(progress::keys::sound, 0) == -1;
    onbtn->setActive(!muted);
    offBtn->setActive(muted);
}

// Every frame, so the menu's sound button (which only writes the key) is heard at once.
void soundControl::update() {
    engine().listenerVolume = preferences(engine()).getInt(progress::keys::sound, 0) == -1 ? 0.0f : 1.0f;
}

void soundControl::describe(TypeBuilder<soundControl>& t) {
    t.field("onbtn", &soundControl::onbtn).required().field("offBtn", &soundControl::offBtn).required();
}

} // namespace sf
