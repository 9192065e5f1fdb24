/*
 * Carries the pad bindings and touch layouts between the settings JSON and InputSettings, and
 * decides which SDL buttons a binding may name. Reading lays the file over what the settings
 * already hold, so a button entry that is absent or damaged keeps its earlier value. Damage is
 * logged and its entry name collected, and reading goes on with the next entry. Writing replaces
 * both parts whole.
 */
#include "platform/window/control_settings.hpp"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/window/input_settings.hpp"

namespace sf {

// Each value is a name rebindablePadButton accepts, so the defaults can be written to the file and
// read back.
std::map<std::string, std::string> defaultPadButtons() {
    return {
        {std::string(inputs::jump), "a"}, {std::string(inputs::crouch), "b"},
        {std::string(inputs::reload), "x"}, {std::string(inputs::nextWeapon), "y"},
        {std::string(inputs::grenade), "leftshoulder"}, {std::string(inputs::melee), "rightshoulder"},
        {std::string(inputs::sprint), "leftstick"}, {std::string(inputs::use), "rightstick"},
        {std::string(inputs::pause), "start"}, {std::string(inputs::flashlight), "back"},
    };
}

bool rebindablePadButton(std::string_view sdlName) {
    // SDL wants a NUL-terminated string, which a string_view does not promise.
    const std::string name(sdlName);
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    return b != SDL_CONTROLLER_BUTTON_INVALID && b != SDL_CONTROLLER_BUTTON_GUIDE && b != SDL_CONTROLLER_BUTTON_DPAD_UP &&
           b != SDL_CONTROLLER_BUTTON_DPAD_DOWN && b != SDL_CONTROLLER_BUTTON_DPAD_LEFT && b != SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

std::string padButtonLabel(std::string_view sdlName) {
    static const std::map<std::string, std::string, std::less<>> labels = {
        {"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"},
        {"leftstick", "L3"}, {"rightstick", "R3"}, {"start", "START"}, {"back", "BACK"},
        {"misc1", "SHARE"}, {"paddle1", "P1"}, {"paddle2", "P2"}, {"paddle3", "P3"}, {"paddle4", "P4"},
        {"touchpad", "PAD"}};
    // The std::less<> comparator lets find take the view without building a string; a name not
    // listed, such as "dpup", comes back as it is.
    const auto it = labels.find(sdlName);
    return it != labels.end() ? it->second : std::string(sdlName);
}

void readControls(const nlohmann::json& j, InputSettings& s, const std::string& source, std::vector<std::string>& damaged) {
    if (j.contains("padButtons")) {
        const nlohmann::json& pad = j["padButtons"];
        if (!pad.is_object()) {
            log("settings: " + source + ": \"padButtons\" must be an object of button names, using the default buttons");
            damaged.emplace_back("padButtons");
        } else {
            for (const auto& [action, button] : pad.items()) {
                // An empty name is valid and means unbound: a swap in bindSwapping can leave one,
                // and it must survive a save and a load. Action names are not checked here;
                // rebuildKeyTable passes over those it does not know.
                if (button.is_string() && (button.get<std::string>().empty() || rebindablePadButton(button.get<std::string>())))
                    s.padButtons[action] = button.get<std::string>();
                else {
                    log("settings: " + source + ": \"padButtons." + action + "\" must be a gamepad button name, using the default");
                    damaged.push_back("padButtons." + action);
                }
            }
        }
    }
    if (j.contains("touchLayouts")) {
        const nlohmann::json& layouts = j["touchLayouts"];
        if (!layouts.is_object()) {
            log("settings: " + source + ": \"touchLayouts\" must be an object of screen shapes, using the default layouts");
            damaged.emplace_back("touchLayouts");
            return;
        }
        // Walks the known screen shapes and not the file's keys, so an entry under another name is
        // ignored without counting as damaged.
        for (const TouchLayout::Aspect& a : TouchLayout::aspects) {
            const std::string name(a.name);
            if (!layouts.contains(name)) continue;
            bool bad = false;
            s.touchLayouts[name] = TouchLayout::fromJson(layouts[name], a, source + ": \"touchLayouts." + name + "\"", &bad);
            if (bad) damaged.push_back("touchLayouts." + name);
        }
    }
}

void writeControls(nlohmann::json& j, const InputSettings& s) {
    j["padButtons"] = s.padButtons;
    // Starts as an object, not null, so that with no layouts to store the file still holds the {}
    // that readControls accepts.
    nlohmann::json layouts = nlohmann::json::object();
    for (const TouchLayout::Aspect& a : TouchLayout::aspects) {
        const auto it = s.touchLayouts.find(std::string(a.name));
        // A layout that does not fit (set by code gone wrong) is left out: the default shows.
        if (it != s.touchLayouts.end() && !it->second.problem(a)) layouts[std::string(a.name)] = it->second.toJson();
    }
    j["touchLayouts"] = layouts;
}

} // namespace sf
