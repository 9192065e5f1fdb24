/*
 * Adds the menu's component types to the global component registry in a single call.
 */
#include "menus/register.hpp"

#include "menus/ads_button_manager.hpp"
#include "menus/chapter_end.hpp"
#include "menus/chapterbtns.hpp"
#include "menus/controls_panel.hpp"
#include "menus/coins_script.hpp"
#include "menus/developer_only.hpp"
#include "menus/door_prompt.hpp"
#include "menus/levels_lock_manager.hpp"
#include "menus/look_settings.hpp"
#include "menus/options_panel.hpp"
#include "menus/main_manager.hpp"
#include "menus/menu_backdrop.hpp"
#include "menus/next_level.hpp"
#include "menus/settings_panel.hpp"
#include "menus/sound_control.hpp"
#include "menus/touch_layout_editor.hpp"
#include "menus/touch_layout_placement.hpp"

namespace sf {
void registerMenuComponents() {
    // Bound as a reference: a copy would take the additions and lose them when the function
    // returns.
    auto& r = ComponentRegistry::global();
    r.add<MainManager>();
    r.add<LevelsLockManager>();
    r.add<Chapterbtns>();
    r.add<NextLevel>();
    r.add<soundControl>();
    r.add<AdsButtonManager>();
    r.add<CoinsScript>();
    r.add<DeveloperOnly>();
    r.add<ChapterEnd>();
    // PanelSwitch has no header named after it in the list above; its declaration comes in through
    // one of the others, so dropping an include that looks unneeded can break this line.
    r.add<PanelSwitch>();
    r.add<SettingsPanel>();
    r.add<LookSettings>();
    r.add<TouchLayoutPlacement>();
    r.add<TouchLayoutEditor>();
    r.add<ControlsPanel>();
    r.add<OptionsPanel>();
    r.add<DoorPrompt>();
    r.add<MenuBackdrop>();
}
} // namespace sf
