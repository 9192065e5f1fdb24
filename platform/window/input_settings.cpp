/*
 * Builds the player's settings, reads them from JSON and writes them back. Reading starts from
 * defaults() and overwrites a field when its value passes the checks, so the result is complete
 * even for a broken file. load() feeds the file's text to parse(), which passes one list of
 * damaged field names through the readers for the caller to show. save() swaps non-finite speeds
 * and an out-of-range field of view for their defaults, then replaces the old file by a rename.
 */
#include "platform/window/input_settings.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/user_folders.hpp"
#include "platform/window/control_settings.hpp"

namespace sf {

// touchLayouts stays empty here, and TouchControls then uses TouchLayout::defaults() for the
// screen's shape. parse() and save() take their fallback values from this function, so a change
// here also changes what a damaged field becomes.
InputSettings InputSettings::defaults() {
    InputSettings s;
    s.keys = {
        {moveKeys::forward, "W"}, {moveKeys::back, "S"}, {moveKeys::left, "A"}, {moveKeys::right, "D"},
        {std::string(inputs::reload), "R"}, {std::string(inputs::use), "E"}, {std::string(inputs::jump), "Space"},
        {std::string(inputs::crouch), "C"}, {std::string(inputs::sprint), "Left Shift"},
        {std::string(inputs::melee), "V"}, {std::string(inputs::grenade), "G"},
        {std::string(inputs::nextWeapon), "Q"}, {std::string(inputs::previousWeapon), "Z"},
        {std::string(inputs::fireMode), "B"}, {std::string(inputs::flashlight), "F"},
        {std::string(inputs::holsterWeapon), "H"}, {std::string(inputs::dropWeapon), "X"},
        {std::string(inputs::pause), "Escape"}, {std::string(inputs::dpadUp), "Up"},
    };
    s.padButtons = defaultPadButtons();
    return s;
}

std::string InputSettings::defaultPath() {
    return (userConfigFolder() / "settings.json").string();
}

namespace {
// A look speed read from the file: a finite number that fits a float, else the default.
void readSpeed(const nlohmann::json& j, const char* field, float& out, const std::string& source,
               std::vector<std::string>& damaged) {
    // A missing field is not damage: out keeps the default it came in with, and nothing is logged.
    if (!j.contains(field)) return;
    const nlohmann::json& v = j[field];
    // The type test comes first because get<double>() throws on a value that is not a number. The
    // size test stops a value such as 1e39, which is finite as a double but beyond the largest
    // float (about 3.4e38), before it is narrowed.
    if (!v.is_number() || !std::isfinite(v.get<double>()) ||
        std::abs(v.get<double>()) > std::numeric_limits<float>::max()) {
        log("settings: " + source + ": \"" + field + "\" must be a number, using the default");
        damaged.emplace_back(field);
        return;
    }
    out = v.get<float>();
}
} // namespace

InputSettings InputSettings::parse(std::string_view text, const std::string& source, std::vector<std::string>* damagedOut) {
    InputSettings s = defaults();
    std::vector<std::string> none;
    // The readers below can add names without a null test; when the caller gave no list, the names
    // go into none and are dropped.
    std::vector<std::string>& damaged = damagedOut ? *damagedOut : none;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        log("settings: " + source + " is malformed (" + e.what() + "), using defaults");
        damaged.emplace_back("file");
        return s;
    }
    // Text such as [1] or 5 is valid JSON and gets past the parser, but it has no named fields to
    // look up.
    if (!j.is_object()) {
        log("settings: " + source + " is not a JSON object, using defaults");
        damaged.emplace_back("file");
        return s;
    }
    // Each field falls back to its default alone, so one bad value keeps the rest.
    readSpeed(j, "mouseSensitivity", s.mouseSensitivity, source, damaged);
    readSpeed(j, "touchSensitivity", s.touchSensitivity, source, damaged);
    readSpeed(j, "gamepadLookSpeed", s.gamepadLookSpeed, source, damaged);
    readSpeed(j, "touchAimScale", s.touchAimScale, source, damaged);
    readSpeed(j, "touchScopeScale", s.touchScopeScale, source, damaged);
    readSpeed(j, "mouseAimScale", s.mouseAimScale, source, damaged);
    readSpeed(j, "mouseScopeScale", s.mouseScopeScale, source, damaged);
    readSpeed(j, "gamepadAimScale", s.gamepadAimScale, source, damaged);
    readSpeed(j, "gamepadScopeScale", s.gamepadScopeScale, source, damaged);
    readSpeed(j, "fieldOfView", s.fieldOfView, source, damaged);
    // A second check, on the range: 120 is a good number for readSpeed() but fails here and
    // becomes 65. A value that readSpeed() refused is still 65 and passes, so the field is not
    // listed twice.
    if (!(s.fieldOfView >= minFieldOfView && s.fieldOfView <= maxFieldOfView)) {
        log("settings: " + source + ": \"fieldOfView\" must be from 60 to 100 degrees, using the default");
        s.fieldOfView = defaults().fieldOfView;
        damaged.emplace_back("fieldOfView");
    }
    if (j.contains("invertY")) {
        // A number such as 1 is not taken for true.
        if (j["invertY"].is_boolean()) s.invertY = j["invertY"].get<bool>();
        else {
            log("settings: " + source + ": \"invertY\" must be true or false, using the default");
            damaged.emplace_back("invertY");
        }
    }
    if (j.contains("keys")) {
        const nlohmann::json& keys = j["keys"];
        if (!keys.is_object()) {
            log("settings: " + source + ": \"keys\" must be an object of key names, using the default keys");
            damaged.emplace_back("keys");
        } else {
            for (const auto& [action, key] : keys.items()) {
                if (key.is_string()) s.keys[action] = key.get<std::string>();
                else {
                    log("settings: " + source + ": \"keys." + action + "\" must be a key name, using the default");
                    damaged.push_back("keys." + action);
                }
            }
        }
    }
    s.play.read(j, source, damaged);
    readControls(j, s, source, damaged);
    return s;
}

InputSettings InputSettings::load(const std::string& path, std::vector<std::string>* damaged) {
    std::ifstream in(path);
    // Returns before parse(), so damaged is left untouched and a first start shows the player no
    // notice.
    if (!in) {
        log("settings: no file at " + path + ", using defaults");
        return defaults();
    }
    std::stringstream text;
    // An empty file gives empty text, which the parser rejects, so it counts as damaged and not as
    // missing.
    text << in.rdbuf();
    return parse(text.str(), path, damaged);
}

bool InputSettings::save(const std::string& path) const {
    // JSON has no infinity or NaN (they would be written as null and lose the whole
    // file on the next start): such a speed is saved as its default.
    const InputSettings fallback = defaults();
    // Changes just the written value; the settings in memory keep theirs.
    const auto finite = [](float v, float otherwise) { return std::isfinite(v) ? v : otherwise; };
    nlohmann::json j;
    j["mouseSensitivity"] = finite(mouseSensitivity, fallback.mouseSensitivity);
    j["touchSensitivity"] = finite(touchSensitivity, fallback.touchSensitivity);
    j["gamepadLookSpeed"] = finite(gamepadLookSpeed, fallback.gamepadLookSpeed);
    j["touchAimScale"] = finite(touchAimScale, fallback.touchAimScale);
    j["touchScopeScale"] = finite(touchScopeScale, fallback.touchScopeScale);
    j["mouseAimScale"] = finite(mouseAimScale, fallback.mouseAimScale);
    j["mouseScopeScale"] = finite(mouseScopeScale, fallback.mouseScopeScale);
    j["gamepadAimScale"] = finite(gamepadAimScale, fallback.gamepadAimScale);
    j["gamepadScopeScale"] = finite(gamepadScopeScale, fallback.gamepadScopeScale);
    j["invertY"] = invertY;
    // The same range as in parse(). NaN fails the comparisons and so is written as the default
    // too.
    j["fieldOfView"] = fieldOfView >= minFieldOfView && fieldOfView <= maxFieldOfView ? fieldOfView : fallback.fieldOfView;
    j["keys"] = keys;
    play.write(j);
    writeControls(j, *this);
    std::error_code ec;
    const std::filesystem::path p(path);
    // A bare file name has no parent path and needs no folder. The error code is not looked at
    // here: if the folder could not be made, opening the temporary file fails and is reported
    // below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Write a sibling file and rename it, so a crash never leaves half a settings file.
    const std::string tmp = path + ".tmp";
    {
        // trunc drops whatever an interrupted save left in the temporary file. The inner block
        // ends the stream's life, which flushes and closes the file before it is renamed.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            log("settings: cannot write " + path);
            return false;
        }
    }
    // The call sets ec afresh, so an error left over from creating the folders does not count
    // here.
    std::filesystem::rename(tmp, p, ec);
    if (ec) {
        log("settings: cannot write " + path + " (" + ec.message() + ")");
        return false;
    }
    return true;
}

} // namespace sf
