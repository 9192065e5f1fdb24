// Reads arbitrary bytes as the settings file: every input gives settings (defaults for
// what is missing or wrong), never a crash or a sanitizer report, and what it gives
// saves and loads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/core/log.hpp"
#include "platform/window/input_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = "/tmp/sf_settings_fuzz_" + std::to_string(::getpid()) + ".json";
    sf::ScopedLogCapture quiet;
    const sf::InputSettings s =
        sf::InputSettings::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (s.save(file) && !(sf::InputSettings::load(file) == s)) std::abort();
    return 0;
}
