/*
 * Plays a checked scenario against the engine and reports what happened. The run stores the
 * starting preferences, registers and loads the scene, then takes the steps in order, and ends
 * with a line holding the preference keys. Log lines are caught by a sink for the length of the
 * run. RecordingPreferenceStore passes reads and writes to its in-memory store and stamps each
 * change with the clock's frame count.
 */
#include "app/scenario.hpp"

#include <algorithm>
#include <ostream>

#include "app/scenario_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace sf {

using nlohmann::json;

std::int32_t RecordingPreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    return store_.getInt(key, defaultValue);
}

void RecordingPreferenceStore::setInt(std::string_view key, std::int32_t value) {
    store_.setInt(key, value);
    changes_.push_back({clock_.frameCount, std::string(key), value});
}

void RecordingPreferenceStore::deleteKey(std::string_view key) {
    store_.deleteKey(key);
    // Noted even when the key was not there, so the record shows the call and not just its effect.
    changes_.push_back({clock_.frameCount, std::string(key), std::nullopt});
}

bool RecordingPreferenceStore::hasKey(std::string_view key) const { return store_.hasKey(key); }

ScenarioResult ScenarioRunner::run() {
    auto previous = setLogSink([this](std::string_view line) {
        log_.emplace_back(line);
        emit({{"frame", e_.time().frameCount}, {"log", std::string(line)}});
    });
    const ScenarioStep* current = nullptr;
    try {
        // These go through the recording store as well, so the starting keys head its list of
        // changes.
        for (auto& [key, value] : scenario_.prefs) prefs_.setInt(key, value);
        // Before the load, since the scene to load may be one of these indices.
        for (auto& [index, file] : scenario_.scenes) e_.registerScene(index, file);
        bool loaded = true;
        if (scenario_.scene) loaded = e_.loadScene(*scenario_.scene);
        else if (!scenario_.sceneFile.empty()) loaded = e_.loadSceneFile(scenario_.sceneFile);
        if (!loaded) throw ScenarioError("the scenario's scene did not load");
        e_.activatePendingScene();
        for (const auto& step : scenario_.steps) {
            current = &step;
            runStep(step);
            // A quit ends the run early without an error; the remaining steps are skipped.
            if (e_.quitRequested()) break;
        }
    } catch (const std::exception& ex) {
        // With current still null the failure came before the first step, and the message names
        // just the file.
        result_.message = scenario_.file + ": " + (current ? current->where() + ": " : std::string()) + ex.what();
        emit({{"frame", e_.time().frameCount}, {"error", result_.message}});
        result_.error = true;
    }
    json all = json::object();
    std::vector<std::pair<std::string, int>> keys(prefs_.values().begin(), prefs_.values().end());
    std::sort(keys.begin(), keys.end());
    for (auto& [k, v] : keys) all[k] = v;
    emit({{"frame", e_.time().frameCount}, {"prefs", all}});
    // The sink captures this runner, so the previous one must be back before the runner goes away.
    setLogSink(std::move(previous));
    return result_;
}

ScenarioResult runScenario(Engine& engine, RecordingPreferenceStore& prefs, const Scenario& scenario,
                           std::ostream& out, bool quiet) {
    ScenarioRunner r(engine, prefs, scenario, out, quiet);
    return r.run();
}

} // namespace sf
