#pragma once

namespace sf {

// Registers the client's scene components (Environment) so scene files may use them.
void registerClientComponents();

} // namespace sf
