#pragma once
// A state-machine file as a scene asset: "animators/door" is content/animators/door.json,
// read with AnimatorController. Animator components name it in their "controller".
#include <memory>
#include <string_view>

#include "platform/anim/animator_controller.hpp"
#include "platform/core/asset.hpp"

namespace sf {

class AnimatorControllerAsset : public Asset {
public:
    std::shared_ptr<const AnimatorController> controller;

    // The asset for an "animators/" name, or nullptr when the name is another kind, the
    // file is missing, or it is malformed (the parser has logged the file and the fault).
    static std::unique_ptr<Asset> load(const AssetDatabase& assets, std::string_view name);
};

} // namespace sf
