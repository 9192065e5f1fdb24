#pragma once
// Scenario runs: a checked script (scenario_parse.hpp) that sets preference keys, loads a
// scene, steps frames, drives inputs, reads and writes component fields, calls operations,
// and prints one JSON object per line for every probe, every log line and, at the end,
// every preference key. The format is described in docs/scenarios.md.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario_parse.hpp"
#include "platform/prefs/memory_preference_store.hpp"

namespace sf {

class Engine;
struct Time;

// An in-memory preference store that keeps an ordered record of every write and delete,
// with the frame it happened in, so a scenario can read what the game stored and when.
class RecordingPreferenceStore final : public PreferenceStore {
public:
    struct Change {
        long long frame = 0;
        std::string key;
        std::optional<std::int32_t> value;  // empty: the key was deleted
    };
    explicit RecordingPreferenceStore(const Time& clock) : clock_(clock) {}

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void deleteKey(std::string_view key) override;
    bool hasKey(std::string_view key) const override;

    const PreferenceMap& values() const { return store_.values(); }
    const std::vector<Change>& changes() const { return changes_; }

private:
    const Time& clock_;
    MemoryPreferenceStore store_;
    std::vector<Change> changes_;
};

struct ScenarioResult {
    int failedExpectations = 0;
    bool error = false;   // a step could not run (no such object, the scene did not load)
    std::string message;  // the error, naming the file and the step
};

// Runs `scenario` on `engine` (whose services are already provided, with `prefs` as the
// preference store), writing its lines to `out`.
ScenarioResult runScenario(Engine& engine, RecordingPreferenceStore& prefs, const Scenario& scenario,
                           std::ostream& out, bool quiet);

} // namespace sf
