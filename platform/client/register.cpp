/*
 * Adds Environment and InputHoldButton to the global component registry, so scene files can name
 * them.
 */
#include "platform/client/register.hpp"

#include "platform/client/environment.hpp"
#include "platform/client/input_hold_button.hpp"

namespace sf {

void registerClientComponents() {
    ComponentRegistry::global().add<Environment>();
    ComponentRegistry::global().add<InputHoldButton>();
}

} // namespace sf
