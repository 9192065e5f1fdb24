#pragma once
// Scenario runs: a JSON script that sets preference keys, loads a scene, steps frames,
// drives inputs, reads and writes component fields, calls operations, and prints one
// JSON object per line for every probe, every log line and, at the end, every
// preference key. The format is described in docs/scenarios.md.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace sf {

class Engine;
class MemoryPreferenceStore;

struct ScenarioResult {
    int failedExpectations = 0;
    bool error = false;   // the scenario itself is malformed or could not load its scene
};

// Runs `scenario` on `engine` (whose services are already provided), writing its lines
// to `out`. `file` names the scenario in messages.
ScenarioResult runScenario(Engine& engine, MemoryPreferenceStore& prefs, const nlohmann::json& scenario,
                           const std::string& file, std::ostream& out, bool quiet);

} // namespace sf
