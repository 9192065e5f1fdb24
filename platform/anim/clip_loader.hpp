#pragma once
// Clip content files (JSON). A file holds one clip object or {"clips": [ ... ]}:
//   {"name": "Ready", "length": 0.5, "wrap": "clampForever",
//    "tracks": [{"path": "Arm/Hand",
//                "position": [[0, 0,0,0], [0.5, 0,0.1,0]],    // [time, x, y, z]
//                "rotation": [[0, 0,0,0], [0.5, -20,0,5]],    // [time, Euler degrees x, y, z]
//                "scale":    [[0, 1,1,1]]}]}
// Euler keys turn about z, then x, then y and are stored as quaternions.
#include "platform/anim/animation_clip.hpp"

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// A clip file that cannot be used; the message names the file and the offending item.
class ClipFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ClipLoader {
public:
    // Parses one clip object; `source` names the file in error messages.
    static AnimationClip parseClip(const nlohmann::json& j, std::string_view source);
    // Parses a document holding one clip or a "clips" array.
    static std::vector<AnimationClip> parseDocument(std::string_view text, std::string_view source);
    // Reads and parses a clip file; throws ClipFormatError naming the file on any fault.
    static std::vector<AnimationClip> loadFile(const std::string& path);
    // Rotation from Euler degrees, turning about z, then x, then y.
    static glm::quat rotationFromEuler(glm::vec3 degrees);
};

} // namespace sf
