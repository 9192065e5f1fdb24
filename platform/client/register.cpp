#include "platform/client/register.hpp"

#include "platform/client/environment.hpp"

namespace sf {

void registerClientComponents() { ComponentRegistry::global().add<Environment>(); }

} // namespace sf
