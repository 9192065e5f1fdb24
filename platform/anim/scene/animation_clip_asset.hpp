#pragma once
// A clip file as a scene asset: "anim/door_open" is content/anim/door_open.json, read
// with ClipLoader. A file may hold several clips; each keeps the name it was given there.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.hpp"
#include "platform/core/asset.hpp"

namespace sf {

class AnimationClipAsset : public Asset {
public:
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    // The file's first clip.
    const AnimationClip& clip() const { return *clips.front(); }
    // The asset for an "anim/" name, or nullptr when the name is another kind, the file is
    // missing, or it is malformed (ClipLoader has logged the fault then).
    static std::unique_ptr<Asset> load(const AssetDatabase& assets, std::string_view name);
};

} // namespace sf
