#pragma once
// Reading a scenario file: the text is parsed and every part of it checked (types, ranges,
// each step's required keys, nesting depth) before anything runs, so a faulty script is
// refused whole with one message naming the file and the place. Needs nothing of the
// engine; the runner (scenario.hpp) takes the result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sf {

struct ScenarioStep {
    std::string kind;    // the step's action key: "frames", "set", "expect", ...
    nlohmann::json spec; // the step object as written
    int number = 0;      // 1-based position in "steps"
    // "step 12 (set)", for messages.
    std::string where() const;
};

struct Scenario {
    std::string file;
    std::optional<std::uint64_t> seed;
    float dt = 1.0f / 60.0f;
    std::vector<std::pair<std::string, std::int32_t>> prefs;  // in key order
    std::vector<std::pair<int, std::string>> scenes;          // build index -> scene file, for this run
    std::optional<int> scene;                                 // build index to start with
    std::string sceneFile;                                    // or a scene file
    std::optional<nlohmann::json> play;                       // the player's settings for the run (an object)
    std::vector<ScenarioStep> steps;
};

struct ScenarioParse {
    std::optional<Scenario> scenario;
    std::string error;  // "FILE: what is wrong and where", when scenario is empty
};

// Deepest nesting of arrays and objects a scenario may have.
inline constexpr int kScenarioMaxDepth = 64;

// Parses and checks a whole scenario. Never throws.
ScenarioParse parseScenario(const std::string& file, std::string_view text);

// The action keys a step may have, one per step ("frames" alone steps frames).
const std::vector<std::string>& scenarioStepKinds();

} // namespace sf
