/*
 * Turns the text of a scenario into a Scenario whose steps have been checked, or into one error
 * message; nothing is run here. parseScenario parses the JSON under a depth limit and hands it to
 * checkTop, which reads the settings and then passes each step through stepKind and checkStep,
 * with checkProbe for the steps that read values. The checkers throw Bad at the first fault,
 * checkTop adds the step's number and kind, and parseScenario adds the file name. Most checks
 * first prove a value's type, since the reads after them rely on it.
 */
#include "app/scenario_parse.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <stdexcept>

namespace sf {

using nlohmann::json;

// Gives for example "step 3 (hold)", the prefix for errors met while the step runs.
std::string ScenarioStep::where() const { return "step " + std::to_string(number) + " (" + kind + ")"; }

namespace {

// The checkers' way out: its text is meant for the scenario's writer and gains its place in the
// file on the way up.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Shares no base with Bad or json::exception, so a document that is too deep gets a message of its
// own.
struct TooDeep {};

std::string inQuotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Integers pass too; true and false do not, as JSON booleans are not numbers.
bool isFiniteNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

bool isInt32(const json& j) {
    // Must come first: is_number_integer is true for unsigned values as well, and reading
    // 18446744073709551615 as int64 would give -1, which would pass the range test below.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        return v >= INT32_MIN && v <= INT32_MAX;
    }
    // Floating-point literals end here, so 3.0 is not taken for 3.
    return false;
}

bool isVector(const json& j, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (const auto& e : j)
        if (!isFiniteNumber(e)) return false;
    return true;
}

// The shapes a value can be asked to have. A new one needs a case both in fits, or it matches
// nothing, and in describe, or the error message ends in an empty phrase.
enum class Kind { String, Int, Count, Number, Bool, Vec2, Vec3, StringOrInt, Object };

// Each phrase completes the sentence "... must be", as built in need.
const char* describe(Kind k) {
    switch (k) {
    case Kind::String: return "a string";
    case Kind::Int: return "an integer";
    case Kind::Count: return "a whole number from 0 up";
    case Kind::Number: return "a finite number";
    case Kind::Bool: return "true or false";
    case Kind::Vec2: return "a list of 2 numbers";
    case Kind::Vec3: return "a list of 3 numbers";
    case Kind::StringOrInt: return "a string or an integer";
    case Kind::Object: return "an object";
    }
    return "";
}

bool fits(const json& j, Kind k) {
    switch (k) {
    case Kind::String: return j.is_string();
    case Kind::Int: return isInt32(j);
    // Bounded above as well, at 2147483647, so that a count can be read as an int.
    case Kind::Count: return isInt32(j) && j.get<std::int64_t>() >= 0;
    case Kind::Number: return isFiniteNumber(j);
    case Kind::Bool: return j.is_boolean();
    case Kind::Vec2: return isVector(j, 2);
    case Kind::Vec3: return isVector(j, 3);
    case Kind::StringOrInt: return j.is_string() || isInt32(j);
    case Kind::Object: return j.is_object();
    }
    return false;
}

// `key` of `o` must be there and fit `k`.
void need(const json& o, std::string_view key, Kind k, std::string_view in = {}) {
    // `in` names the enclosing object and is left empty for a step's own keys: "\"field\" is
    // missing in \"set\"" against "\"value\" is missing".
    std::string where = in.empty() ? "" : " in " + inQuotes(in);
    auto it = o.find(key);
    if (it == o.end()) throw Bad(inQuotes(key) + " is missing" + where);
    if (!fits(*it, k)) throw Bad(inQuotes(key) + where + " must be " + describe(k));
}

// `key` of `o` may be absent; when there it must fit `k`.
void may(const json& o, std::string_view key, Kind k, std::string_view in = {}) {
    // A key that is present with null counts as there, so null is refused for each of the kinds.
    if (o.contains(key)) need(o, key, k, in);
}

// Refuses keys outside the list. Without this a misspelled optional key, say "rotaton", would be
// ignored and the step would do something other than what was written.
void onlyKeys(const json& o, std::initializer_list<std::string_view> allowed, std::string_view in) {
    for (auto& [key, value] : o.items()) {
        bool ok = false;
        for (auto a : allowed) ok = ok || key == a;
        if (!ok) throw Bad("unknown key " + inQuotes(key) + " in " + inQuotes(in));
    }
}

// --- probes

// Probes read from an object (path from the scene roots) and, some, one of its components.
const std::set<std::string, std::less<>> kObjectProbes = {
    "active", "activeSelf", "position", "height", "localPosition", "rotation", "localRotation", "quaternion",
    "localQuaternion", "scale", "lossyScale", "parent", "tag", "layer", "exists", "animator", "animation",
    "audio", "material", "texture", "textureOffset"};
// A probe of this group needs "component" beside "object"; those of the object group need "object"
// alone.
const std::set<std::string, std::less<>> kComponentProbes = {"field", "enabled", "playing"};
const std::set<std::string, std::less<>> kGlobalProbes = {
    "pref", "prefLog", "time", "clock", "sceneIndex", "sceneName", "asyncLoad", "log", "minimap", "ads",
    "urls", "quit", "static"};
// "tolerance" is listed so that it is accepted as a key, but it compares nothing by itself;
// checkProbe asks for one of the others.
const std::set<std::string, std::less<>> kComparisons = {"equals", "tolerance", "atLeast", "atMost", "between", "not"};

// Checks what a probe reads and, when `compared` is set (for "expect" and "until"), what the
// reading is compared with.
void checkProbe(const json& p, std::string_view in, bool compared) {
    if (!p.is_object()) throw Bad(inQuotes(in) + " must be an object");
    // Exactly one key may say what is read. {"object": "Door", "active": true} has one, and adding
    // "tag" makes it two and an error.
    std::vector<std::string> kinds;
    for (auto& [key, value] : p.items())
        if (kObjectProbes.count(key) || kComponentProbes.count(key) || kGlobalProbes.count(key)) kinds.push_back(key);
    if (kinds.empty())
        throw Bad(inQuotes(in) + " reads nothing: it needs one of \"field\", \"enabled\", \"playing\", \"active\", "
                               "\"position\", \"pref\", \"clock\", ... (docs/scenarios.md)");
    if (kinds.size() > 1) throw Bad(inQuotes(in) + " reads both " + inQuotes(kinds[0]) + " and " + inQuotes(kinds[1]));
    const std::string& kind = kinds[0];
    // The key is known to exist, since it was found among p's own keys; operator[] on a const
    // object requires that.
    const json& v = p[kind];
    for (auto& [key, value] : p.items()) {
        // These three pass for each kind of probe, while comparisons pass just when compared is
        // set: "equals" in a plain "probe" step is an unknown key.
        if (key == kind || key == "object" || key == "component" || key == "since") continue;
        if (compared && kComparisons.count(key)) continue;
        throw Bad("unknown key " + inQuotes(key) + " in " + inQuotes(in));
    }
    if (kObjectProbes.count(kind) || kComponentProbes.count(kind)) need(p, "object", Kind::String, in);
    if (kComponentProbes.count(kind)) need(p, "component", Kind::String, in);
    if (kind == "field") need(p, "field", Kind::String, in);
    // For these the value names what to read, so it must be a string. For others such as "active"
    // or "position" the key alone decides the reading and its value is not examined.
    if (kind == "animator" || kind == "material" || kind == "texture" || kind == "textureOffset" ||
        kind == "pref" || kind == "clock" || kind == "log" || kind == "static" || kind == "animation" ||
        kind == "audio")
        need(p, kind, Kind::String, in);
    // "static" sits among the global probes because it needs no object, but it still has to say
    // which component type it reads.
    if (kind == "static") need(p, "component", Kind::String, in);
    if (kind == "log") {
        auto text = v.get<std::string>();
        // rfind with position 0 tests the start of the text only. The trailing space is part of
        // the prefix, so "count" alone is refused and "count fired" passes.
        if (text.rfind("contains ", 0) != 0 && text.rfind("count ", 0) != 0)
            throw Bad("\"log\" in " + inQuotes(in) + " must be \"contains TEXT\" or \"count TEXT\"");
    }
    if (kind == "clock") {
        static const std::set<std::string, std::less<>> clocks = {
            "time", "deltaTime", "unscaledTime", "unscaledDeltaTime", "timeScale", "audioTime", "frameCount",
            "listenerVolume", "timeSinceLevelLoad", "fixedTime"};
        if (!clocks.count(v.get<std::string>()))
            throw Bad("unknown clock " + inQuotes(v.get<std::string>()) + " in " + inQuotes(in));
    }
    if (kind == "audio") {
        static const std::set<std::string, std::less<>> parts = {"playCount", "oneShotCount", "stopCount",
                                                                 "lastOneShot", "clip", "playing"};
        if (!parts.count(v.get<std::string>())) throw Bad("unknown audio reading " + inQuotes(v.get<std::string>()));
    }
    if (kind == "animation") {
        static const std::set<std::string, std::less<>> parts = {"clip", "normalizedTime", "playing"};
        if (!parts.count(v.get<std::string>()))
            throw Bad("unknown animation reading " + inQuotes(v.get<std::string>()));
    }
    may(p, "since", Kind::String, in);
    // A plain probe is finished here; what follows concerns comparisons.
    if (!compared) return;
    bool any = false;
    // "equals" and "not" are tested for presence alone, as the value to compare with may have
    // whatever type the probe reads.
    for (const auto& c : {"equals", "atLeast", "atMost", "between", "not"}) any = any || p.contains(c);
    if (!any) throw Bad(inQuotes(in) + " compares nothing: it needs \"equals\", \"atLeast\", \"atMost\", \"between\" or \"not\"");
    may(p, "tolerance", Kind::Number, in);
    may(p, "atLeast", Kind::Number, in);
    may(p, "atMost", Kind::Number, in);
    if (p.contains("between") && !isVector(p["between"], 2))
        throw Bad("\"between\" in " + inQuotes(in) + " must be a list of 2 numbers");
    // The read as a double relies on the check above having refused a "tolerance" that is not a
    // number.
    if (p.contains("tolerance") && p["tolerance"].get<double>() < 0)
        throw Bad("\"tolerance\" in " + inQuotes(in) + " must not be negative");
}

// --- steps

const std::vector<std::string> kStepKinds = {
    "press", "release", "tap", "hold", "axis", "set", "pin", "call", "click", "move", "gui", "timeScale",
    "listenerVolume", "setPref", "deletePref", "show", "hide", "enable", "disable", "destroy", "instantiate",
    "damage", "loadScene", "look", "lookAt", "mark", "probe", "expect", "until", "frames", "comment"};

// Checks the stepping keys shared by "frames", "hold" and "until". A step of 0 is allowed here,
// unlike the scenario's own "dt", which must be above 0.
void checkFrames(const json& s) {
    may(s, "frames", Kind::Count);
    if (s.contains("dt")) {
        const json& dt = s["dt"];
        // For a list this is false, and && keeps get from being called on it. The branch below
        // then judges the entries, so [0.016, 0] passes while [] stays refused.
        bool ok = isFiniteNumber(dt) && dt.get<double>() >= 0;
        if (dt.is_array() && !dt.empty()) {
            ok = true;
            for (const auto& e : dt) ok = ok && isFiniteNumber(e) && e.get<double>() >= 0;
        }
        if (!ok) throw Bad("\"dt\" must be a number from 0 up or a non-empty list of them");
    }
}

void checkObjectComponent(const json& s, std::string_view in) {
    // Tested first so that a plain string gets this message and not one about a missing "object".
    if (!s.is_object()) throw Bad(inQuotes(in) + " must be an object");
    need(s, "object", Kind::String, in);
    need(s, "component", Kind::String, in);
}

// `kind` must come from stepKind for the same step, so that s[kind] exists. Each name in
// kStepKinds has a branch here; one added there without a branch would pass with its keys
// unchecked.
void checkStep(const std::string& kind, const json& s) {
    // Refuses keys of the step outside `extra`. The action itself, "comment" and "label" are
    // accepted on each kind of step, so the branches list just what is special to them.
    auto only = [&](std::initializer_list<std::string_view> extra) {
        for (auto& [key, value] : s.items()) {
            if (key == kind || key == "comment" || key == "label") continue;
            bool ok = false;
            for (auto a : extra) ok = ok || key == a;
            if (!ok) throw Bad("unknown key " + inQuotes(key) + " for a \"" + kind + "\" step");
        }
    };
    const json& v = s[kind];
    if (kind == "frames") {
        need(s, "frames", Kind::Count);
        checkFrames(s);
        only({"dt"});
    } else if (kind == "press" || kind == "release" || kind == "tap" || kind == "hide" || kind == "show" ||
               kind == "destroy" || kind == "lookAt" || kind == "mark" || kind == "deletePref") {
        need(s, kind, Kind::String);
        only({});
    } else if (kind == "click") {
        need(s, kind, Kind::String);
        may(s, "mustClick", Kind::Bool);
        only({"mustClick"});
    } else if (kind == "hold") {
        need(s, kind, Kind::String);
        checkFrames(s);
        only({"frames", "dt"});
    } else if (kind == "axis") {
        need(s, kind, Kind::String);
        need(s, "value", Kind::Number);
        only({"value"});
    } else if (kind == "set" || kind == "pin") {
        checkObjectComponent(v, kind);
        need(v, "field", Kind::String, kind);
        // Any JSON value will do, null included; the field's type is not known at this point.
        if (!v.contains("value")) throw Bad("\"value\" is missing in " + inQuotes(kind));
        onlyKeys(v, {"object", "component", "field", "value"}, kind);
        // For "pin" the count stands beside the action and not inside it: {"pin": {..., "value":
        // 3}, "frames": 10}. A "set" with "frames" is refused by the call below.
        if (kind == "pin") need(s, "frames", Kind::Count);
        only(kind == "pin" ? std::initializer_list<std::string_view>{"frames"} : std::initializer_list<std::string_view>{});
    } else if (kind == "call") {
        checkObjectComponent(v, kind);
        need(v, "operation", Kind::String, kind);
        onlyKeys(v, {"object", "component", "operation", "argument"}, kind);
        only({});
    } else if (kind == "enable" || kind == "disable") {
        checkObjectComponent(v, kind);
        onlyKeys(v, {"object", "component"}, kind);
        only({});
    } else if (kind == "move") {
        if (!v.is_object()) throw Bad("\"move\" must be an object");
        need(v, "object", Kind::String, kind);
        may(v, "position", Kind::Vec3, kind);
        may(v, "rotation", Kind::Vec3, kind);
        // Both keys are optional one by one, but a move with neither would change nothing.
        if (!v.contains("position") && !v.contains("rotation")) throw Bad("\"move\" needs \"position\" or \"rotation\"");
        onlyKeys(v, {"object", "position", "rotation"}, kind);
        only({});
    } else if (kind == "gui") {
        need(s, kind, Kind::Vec2);
        only({});
    } else if (kind == "look") {
        need(s, kind, Kind::Vec2);
        only({});
    } else if (kind == "timeScale") {
        need(s, kind, Kind::Number);
        // The range is read after need has proved the value a number. Both ends are allowed, so 0
        // passes.
        if (v.get<double>() < 0 || v.get<double>() > 100) throw Bad("\"timeScale\" must be from 0 to 100");
        only({});
    } else if (kind == "listenerVolume") {
        need(s, kind, Kind::Number);
        if (v.get<double>() < 0 || v.get<double>() > 1) throw Bad("\"listenerVolume\" must be from 0 to 1");
        only({});
    } else if (kind == "setPref") {
        need(s, kind, Kind::String);
        if (!s.contains("value")) throw Bad("\"value\" is missing");
        // Tested by hand instead of through need, so that the message can state the range.
        if (!isInt32(s["value"])) throw Bad("\"value\" must be an integer from -2147483648 to 2147483647");
        only({"value"});
    } else if (kind == "instantiate") {
        need(s, kind, Kind::String);
        may(s, "position", Kind::Vec3);
        may(s, "rotation", Kind::Vec3);
        may(s, "name", Kind::String);
        may(s, "parent", Kind::String);
        only({"position", "rotation", "name", "parent"});
    } else if (kind == "damage") {
        if (!v.is_object()) throw Bad("\"damage\" must be an object");
        need(v, "object", Kind::String, kind);
        need(v, "amount", Kind::Number, kind);
        may(v, "component", Kind::String, kind);
        may(v, "melee", Kind::Bool, kind);
        // Not a job for may, which would refuse null: here the key may be absent, null or a path.
        if (v.contains("attacker") && !v["attacker"].is_null() && !v["attacker"].is_string())
            throw Bad("\"attacker\" in \"damage\" must be an object path or null");
        onlyKeys(v, {"object", "amount", "attacker", "melee", "component"}, kind);
        only({});
    } else if (kind == "loadScene") {
        need(s, kind, Kind::StringOrInt);
        may(s, "async", Kind::Bool);
        // may has already proved "async" a boolean, which value relies on. Only an index can be
        // loaded this way, so {"loadScene": "a.json", "async": true} is refused.
        if (s.value("async", false) && !v.is_number())
            throw Bad("an asynchronous \"loadScene\" takes a build index (map files to indices with \"scenes\")");
        only({"async"});
    } else if (kind == "probe") {
        checkProbe(v, kind, false);
        only({});
    } else if (kind == "expect") {
        checkProbe(v, kind, true);
        only({});
    } else if (kind == "until") {
        checkProbe(v, kind, true);
        may(s, "maxFrames", Kind::Count);
        // Used here for "dt". A "frames" key is refused just below, as the limit of an "until" is
        // "maxFrames".
        checkFrames(s);
        only({"maxFrames", "dt"});
    } else if (kind == "comment") {
        only({});
    }
}

// Finds the one action of a step. "frames" and "comment" are kept out of the search because they
// also accompany other actions: {"hold": "Fire", "frames": 30} is a "hold".
std::string stepKind(const json& s) {
    std::vector<std::string> found;
    for (const auto& k : kStepKinds)
        if (k != "frames" && k != "comment" && s.contains(k)) found.push_back(k);
    if (found.size() > 1) throw Bad("a step does one thing, but this one has both " + inQuotes(found[0]) + " and " + inQuotes(found[1]));
    if (found.size() == 1) return found[0];
    // Before "comment", so a commented wait such as {"frames": 10, "comment": "settle"} still
    // steps its frames.
    if (s.contains("frames")) return "frames";
    if (s.contains("comment")) return "comment";
    throw Bad("a step needs an action such as \"frames\", \"set\", \"expect\" (docs/scenarios.md)");
}

// Fills `out` while it checks, so after a throw `out` is half filled; parseScenario then drops it.
void checkTop(const json& j, Scenario& out) {
    if (!j.is_object()) throw Bad("a scenario must be a JSON object");
    onlyKeys(j, {"comment", "seed", "dt", "prefs", "play", "scene", "sceneFile", "scenes", "steps"}, "the scenario");
    if (j.contains("seed")) {
        const json& seed = j["seed"];
        // A seed may use the full unsigned 64-bit range, unlike the other whole numbers here,
        // which must fit 32 bits. Negative and floating-point values are refused.
        if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
            throw Bad("\"seed\" must be a whole number from 0 up");
        out.seed = seed.get<std::uint64_t>();
    }
    if (j.contains("dt")) {
        if (!isFiniteNumber(j["dt"]) || j["dt"].get<double>() <= 0) throw Bad("\"dt\" must be a number above 0");
        out.dt = j["dt"].get<float>();
    }
    if (j.contains("prefs")) {
        if (!j["prefs"].is_object()) throw Bad("\"prefs\" must be an object of keys and integers");
        for (auto& [key, value] : j["prefs"].items()) {
            if (!isInt32(value))
                throw Bad("preference " + inQuotes(key) + " must be an integer from -2147483648 to 2147483647");
            out.prefs.emplace_back(key, value.get<std::int32_t>());
        }
    }
    if (j.contains("play")) {
        if (!j["play"].is_object()) throw Bad("\"play\" must be an object of the player's settings, as in the settings file");
        // Kept as JSON; only its being an object is checked here.
        out.play = j["play"];
    }
    if (j.contains("scene") && j.contains("sceneFile")) throw Bad("a scenario has \"scene\" or \"sceneFile\", not both");
    if (j.contains("scene")) {
        need(j, "scene", Kind::Count);
        out.scene = j["scene"].get<int>();
    }
    if (j.contains("sceneFile")) {
        need(j, "sceneFile", Kind::String);
        out.sceneFile = j["sceneFile"].get<std::string>();
        if (out.sceneFile.empty()) throw Bad("\"sceneFile\" is empty");
    }
    if (j.contains("scenes")) {
        if (!j["scenes"].is_object()) throw Bad("\"scenes\" must map build indices to scene files");
        for (auto& [key, value] : j["scenes"].items()) {
            // stoi stops at the first character it cannot use, so the number of characters read is
            // compared with the key's length: "3a" reads 1 of 2 and is refused. A key with no
            // digits or too large for an int throws and leaves used at 0, and "-1" fails on its
            // sign.
            size_t used = 0;
            int index = -1;
            try {
                index = std::stoi(key, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != key.size() || index < 0) throw Bad("\"scenes\" key " + inQuotes(key) + " is not a build index");
            if (!value.is_string() || value.get<std::string>().empty())
                throw Bad("\"scenes\" entry " + inQuotes(key) + " must name a scene file");
            out.scenes.emplace_back(index, value.get<std::string>());
        }
    }
    if (j.contains("steps") && !j["steps"].is_array()) throw Bad("\"steps\" must be a list");
    int number = 0;
    // A scenario without "steps" is valid and gets an empty list.
    for (const auto& s : j.value("steps", json::array())) {
        // Counted from 1 and including comment steps, so the number matches the position in the
        // list.
        ++number;
        ScenarioStep step;
        step.number = number;
        try {
            if (!s.is_object()) throw Bad("a step must be an object");
            step.kind = stepKind(s);
            checkStep(step.kind, s);
        } catch (const Bad& e) {
            // The kind is still empty when stepKind itself threw, and the message then reads "step
            // 3: ..." instead of "step 3 (hold): ...".
            throw Bad("step " + std::to_string(number) + (step.kind.empty() ? "" : " (" + step.kind + ")") + ": " +
                      e.what());
        }
        // The whole step is kept, not just the action's value, so keys such as "frames" or "label"
        // stay available to whoever runs it.
        step.spec = s;
        out.steps.push_back(std::move(step));
    }
}

} // namespace

const std::vector<std::string>& scenarioStepKinds() { return kStepKinds; }

ScenarioParse parseScenario(const std::string& file, std::string_view text) {
    ScenarioParse result;
    json j;
    try {
        // The depth is checked while parsing, before a deep document is ever walked.
        j = json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t, json&) {
            // Throwing stops the parse at once; returning false would merely discard the value and
            // read on.
            if (depth > kScenarioMaxDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        result.error = file + ": nested deeper than " + std::to_string(kScenarioMaxDepth) + " levels";
        return result;
    } catch (const json::exception& e) {
        result.error = file + ": not valid JSON: " + e.what();
        return result;
    }
    try {
        Scenario s;
        s.file = file;
        checkTop(j, s);
        // Set only when all checks have passed, so a failed parse leaves an error and no scenario.
        result.scenario = std::move(s);
    } catch (const Bad& e) {
        // The checks' own messages; the handler after this one turns a type error from a JSON read
        // into a message as well, so it does not reach the caller as an exception.
        result.error = file + ": " + e.what();
    } catch (const json::exception& e) {
        result.error = file + ": " + e.what();
    }
    return result;
}

} // namespace sf
