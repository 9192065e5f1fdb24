#pragma once
// The scenario runner's inside, shared by its parts: scenario.cpp (the run and the
// output), scenario_probes.cpp (reading state and comparing it), scenario_steps.cpp
// (driving the game).
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario.hpp"

namespace sf {

class Component;
class GameObject;
struct AsyncLoad;

// A fault of a step while it runs (no such object, no such field); the runner adds the
// file and the step's position.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScenarioRunner {
public:
    ScenarioRunner(Engine& e, RecordingPreferenceStore& p, const Scenario& s, std::ostream& out, bool quiet)
        : e_(e), prefs_(p), scenario_(s), out_(out), quiet_(quiet) {}
    ScenarioResult run();

    // --- probes (scenario_probes.cpp)
    nlohmann::json probe(const nlohmann::json& spec);
    // Whether `got` passes every comparison of `spec` (equals with tolerance, atLeast,
    // atMost, between, not).
    static bool holds(const nlohmann::json& got, const nlohmann::json& spec);
    GameObject& object(const nlohmann::json& spec);
    GameObject& objectAt(const std::string& path);
    Component& component(const nlohmann::json& spec);

private:
    // --- steps (scenario_steps.cpp)
    void runStep(const ScenarioStep& step);
    void frames(int n, const nlohmann::json* dts);
    void frame(float dt);  // applies the pins, then runs one engine frame
    void damage(const nlohmann::json& spec);
    void lookAt(const std::string& path);

    void emit(const nlohmann::json& line) { out_ << line.dump() << '\n'; }

    struct Pin {
        std::string object, type, field;
        nlohmann::json value;
        int framesLeft = 0;
    };

    Engine& e_;
    RecordingPreferenceStore& prefs_;
    const Scenario& scenario_;
    std::ostream& out_;
    bool quiet_;
    ScenarioResult result_;
    std::vector<Pin> pins_;
    std::vector<std::string> log_;            // every log line since the start
    std::map<std::string, size_t> marks_;     // mark name -> log lines before it
    std::map<std::string, size_t> markPrefs_; // mark name -> preference changes before it
    std::shared_ptr<AsyncLoad> asyncLoad_;    // the latest asynchronous load of a step
};

} // namespace sf
