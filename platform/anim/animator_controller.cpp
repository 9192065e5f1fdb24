/*
 * Reads a state machine from JSON and checks it while building it, so that the running machine can
 * use plain indices without testing them. Parameters come first, then all states, then the
 * transitions, whose names are resolved to indices in those two lists, and last the entry state.
 * The first failed check is logged and thrown as ClipFormatError, so a caller gets a whole
 * controller or none. Clip names are not checked, since no player is known here.
 */
#include "platform/anim/animator_controller.hpp"

#include "platform/anim/clip_loader.hpp"
#include "platform/core/log.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sf {

namespace {

// Does not return, so code after a failed check can rely on the value being good.
[[noreturn]] void fail(std::string_view source, const std::string& what) {
    std::string msg = std::string(source) + ": " + what;
    log(msg);
    throw ClipFormatError(msg);
}

// Only a missing key gives the fallback; a key of the wrong type is an error, so a mistyped value
// is not silently replaced.
float number(const nlohmann::json& j, const char* key, float fallback, std::string_view source,
             const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) fail(source, where + ": \"" + key + "\" must be a number");
    return j[key].get<float>();
}

} // namespace

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].first == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorController AnimatorController::parse(std::string_view text, std::string_view source) {
    // With exceptions turned off, bad JSON gives a discarded value, so syntax errors are reported
    // through fail like the others.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) fail(source, "not valid JSON");
    if (!j.is_object()) fail(source, "an animator must be a JSON object");
    AnimatorController c;
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) fail(source, "\"parameters\" must map names to booleans");
        // nlohmann's default object type iterates in key order, so indices follow the sorted names
        // and not the order in the file. Look parameters up by name.
        for (const auto& [name, v] : j["parameters"].items()) {
            if (!v.is_boolean()) fail(source, "parameter '" + name + "' must be true or false");
            c.parameters.emplace_back(name, v.get<bool>());
        }
    }
    // At least one state is required because entry defaults to index 0.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        fail(source, "missing a non-empty \"states\" array");
    for (const auto& sj : j["states"]) {
        // The contains test must come before the lookup: reading a missing key from a const
        // nlohmann object is undefined.
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
            fail(source, "a state needs a \"name\" string");
        AnimatorStateDef s;
        s.name = sj["name"].get<std::string>();
        // stateIndex returns the first match, so a second state of the same name could never be
        // reached by name.
        if (c.stateIndex(s.name) >= 0) fail(source, "state '" + s.name + "' is defined twice");
        if (sj.contains("clip")) {
            if (!sj["clip"].is_string()) fail(source, "state '" + s.name + "': \"clip\" must be a string");
            s.clip = sj["clip"].get<std::string>();
        }
        s.speed = number(sj, "speed", 1, source, "state '" + s.name + "'");
        c.states.push_back(std::move(s));
    }
    // Transitions are read after every state exists, so they may point forward.
    for (size_t si = 0; si < c.states.size(); ++si) {
        // The first loop added one state per array element in order, so si names the same state in
        // both lists.
        const auto& sj = j["states"][si];
        if (!sj.contains("transitions")) continue;
        const std::string where = "state '" + c.states[si].name + "'";
        if (!sj["transitions"].is_array()) fail(source, where + ": \"transitions\" must be an array");
        for (const auto& tj : sj["transitions"]) {
            if (!tj.is_object() || !tj.contains("to") || !tj["to"].is_string())
                fail(source, where + ": a transition needs a \"to\" state name");
            AnimatorTransition t;
            const std::string to = tj["to"].get<std::string>();
            // In the header's example, "Opening" is the second state, so the transition from
            // "Closed" gets target 1.
            t.target = c.stateIndex(to);
            if (t.target < 0) fail(source, where + ": transition to unknown state '" + to + "'");
            if (tj.contains("when")) {
                if (!tj["when"].is_object()) fail(source, where + ": \"when\" must map parameters to booleans");
                for (const auto& [name, v] : tj["when"].items()) {
                    int p = c.parameterIndex(name);
                    if (p < 0) fail(source, where + ": condition on unknown parameter '" + name + "'");
                    if (!v.is_boolean()) fail(source, where + ": condition on '" + name + "' must be true or false");
                    // p indexes parameters, and AnimatorMachine keeps its values in that same
                    // order, so the list must not be reordered after parsing.
                    t.conditions.push_back({p, v.get<bool>()});
                }
            }
            // The fallback -1 means no time gate, while an explicit 0 is a gate that is open from
            // the start.
            t.exitTime = number(tj, "exitTime", -1, source, where);
            t.fade = number(tj, "fade", 0, source, where);
            // File order is kept because it is the priority: the machine takes the first
            // transition that is ready.
            c.states[si].transitions.push_back(std::move(t));
        }
    }
    // Without "entry" the machine starts in the first state listed.
    if (j.contains("entry")) {
        if (!j["entry"].is_string()) fail(source, "\"entry\" must be a state name");
        c.entry = c.stateIndex(j["entry"].get<std::string>());
        if (c.entry < 0) fail(source, "entry state '" + j["entry"].get<std::string>() + "' does not exist");
    }
    return c;
}

AnimatorController AnimatorController::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot open animator file");
    std::ostringstream ss;
    ss << in.rdbuf();
    // The path doubles as the source name, so messages about the content name the file.
    return parse(ss.str(), path);
}

} // namespace sf
