/*
 * Hides an object as it awakes unless AppServices is there and reports developer mode, and shows
 * or hides a panel that may be unset.
 */
#include "menus/developer_only.hpp"

#include "platform/core/engine.hpp"
#include "platform/services/app_services.hpp"

namespace sf {

void DeveloperOnly::awake() {
    const auto* app = engine().service<AppServices>();
    if (app == nullptr || !app->developerMode()) gameObject().setActive(false);
}

void PanelSwitch::Show() {
    if (panel != nullptr) panel->setActive(true);
}

void PanelSwitch::Hide() {
    if (panel != nullptr) panel->setActive(false);
}

} // namespace sf
