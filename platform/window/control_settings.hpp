#pragma once
// The controls part of the settings file: the gamepad buttons of the actions and the
// touch layouts, read field by field (a damaged entry keeps its default alone).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sf {

struct InputSettings;

// action -> SDL game controller button name, as the pad is laid out out of the box.
std::map<std::string, std::string> defaultPadButtons();
// Whether a player may put an action on this SDL button name (the dpad works the menus and
// the guide button belongs to the system).
bool rebindablePadButton(std::string_view sdlName);
// A short name to show for an SDL button name: "A", "LB", "L3", "START".
std::string padButtonLabel(std::string_view sdlName);

// Adds the name of each damaged entry to `damaged` ("padButtons.Jump", "touchLayouts.4:3").
void readControls(const nlohmann::json& j, InputSettings& s, const std::string& source, std::vector<std::string>& damaged);
void writeControls(nlohmann::json& j, const InputSettings& s);

} // namespace sf
