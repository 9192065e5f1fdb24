#include "platform/window/input_settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"

namespace sf {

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
    return s;
}

std::string InputSettings::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg != nullptr && *xdg != '\0') base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr) base = std::filesystem::path(home) / ".config";
    else base = ".config";
    return (base / "sablefront" / "settings.json").string();
}

InputSettings InputSettings::load(const std::string& path) {
    InputSettings s = defaults();
    std::ifstream in(path);
    if (!in) {
        log("settings: no file at " + path + ", using defaults");
        return s;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        s.mouseSensitivity = j.value("mouseSensitivity", s.mouseSensitivity);
        s.touchSensitivity = j.value("touchSensitivity", s.touchSensitivity);
        s.gamepadLookSpeed = j.value("gamepadLookSpeed", s.gamepadLookSpeed);
        s.invertY = j.value("invertY", s.invertY);
        if (j.contains("keys")) {
            for (const auto& [action, key] : j.at("keys").items()) s.keys[action] = key.get<std::string>();
        }
    } catch (const nlohmann::json::exception& e) {
        log("settings: " + path + " is malformed (" + e.what() + "), using defaults");
        return defaults();
    }
    return s;
}

bool InputSettings::save(const std::string& path) const {
    nlohmann::json j;
    j["mouseSensitivity"] = mouseSensitivity;
    j["touchSensitivity"] = touchSensitivity;
    j["gamepadLookSpeed"] = gamepadLookSpeed;
    j["invertY"] = invertY;
    j["keys"] = keys;
    std::error_code ec;
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Write a sibling file and rename it, so a crash never leaves half a settings file.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << '\n';
        if (!out) {
            log("settings: cannot write " + path);
            return false;
        }
    }
    std::filesystem::rename(tmp, p, ec);
    if (ec) {
        log("settings: cannot write " + path + " (" + ec.message() + ")");
        return false;
    }
    return true;
}

} // namespace sf
