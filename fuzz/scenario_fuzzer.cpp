// Runs arbitrary bytes as a scenario script on a fresh headless engine with the game's
// services. A faulty script must end in an error line, never in a crash or a sanitizer
// report. Inputs that would only run long (many frames, a file outside the content
// folder) are skipped, so each run stays short.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "app/game_modules.hpp"
#include "app/scenario.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace {

// Frames a script may ask for in one run of the fuzzer.
constexpr double kFrameBudget = 240;

// True when the script would run more frames than the budget or read a file outside the
// content folder. Counts outside the int range are left in: the runner must refuse them.
bool tooLong(const nlohmann::json& j, double& frames) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if ((it.key() == "frames" || it.key() == "maxFrames") && it->is_number()) {
                const double n = it->get<double>();
                if (n > 0 && n <= 2147483647.0) frames += n;
            }
            if (it.key() == "until" && !j.contains("maxFrames")) frames += 600;
            if (it.key() == "sceneFile" && it->is_string() && !it->get<std::string>().starts_with("scenes/"))
                return true;
            if (tooLong(*it, frames)) return true;
        }
    } else if (j.is_array()) {
        for (const auto& e : j)
            if (tooLong(e, frames)) return true;
    }
    return frames > kFrameBudget;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sf::registerGameComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sf::ScopedLogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The parser sees every input: it must refuse bad scripts with a message, never crash.
    auto parsed = sf::parseScenario("fuzz.json", text);
    if (!parsed.scenario) return 0;
    nlohmann::json script = nlohmann::json::parse(text, nullptr, false);
    double frames = 0;
    if (script.is_discarded() || tooLong(script, frames)) return -1; // not added to the corpus
    sf::EngineOptions options;
    options.headless = true;
    if (parsed.scenario->seed) options.seed = *parsed.scenario->seed;
    sf::Engine engine(options);
    sf::RecordingPreferenceStore prefs(engine.time());
    sf::GameServices services(engine, prefs, true);
    std::ostringstream out;
    sf::runScenario(engine, prefs, *parsed.scenario, out, true);
    return 0;
}
