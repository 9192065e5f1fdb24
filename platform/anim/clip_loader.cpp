/*
 * Builds animation clips from JSON, checking each value before it is read. A document holds either
 * one clip or a "clips" array; parseClip handles one clip, and its key lists go through one parser
 * that also enforces the time order that sampling needs. Rotations are written as Euler degrees
 * and become quaternions on load. A failed check is logged and thrown as ClipFormatError, so one
 * bad clip rejects the whole document.
 */
#include "platform/anim/clip_loader.hpp"

#include "platform/core/log.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sf {

namespace {

[[noreturn]] void fail(std::string_view source, const std::string& what) {
    std::string msg = std::string(source) + ": " + what;
    log(msg);
    throw ClipFormatError(msg);
}

// Matching is exact, so "Loop" with a capital is rejected. No return follows the last line because
// fail does not return.
WrapMode parseWrap(const std::string& s, std::string_view source, const std::string& clip) {
    if (s == "once") return WrapMode::Once;
    if (s == "loop") return WrapMode::Loop;
    if (s == "clampForever") return WrapMode::ClampForever;
    if (s == "pingPong") return WrapMode::PingPong;
    fail(source, "clip '" + clip + "': unknown wrap mode '" + s +
                     "' (expected once, loop, clampForever or pingPong)");
}

// Reads [time, x, y, z] keys in rising time order.
std::vector<Keyframe<glm::vec3>> parseKeys(const nlohmann::json& arr, std::string_view source,
                                           const std::string& where) {
    if (!arr.is_array()) fail(source, where + ": expected an array of [time, x, y, z] keys");
    std::vector<Keyframe<glm::vec3>> keys;
    keys.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i) {
        const auto& k = arr[i];
        bool ok = k.is_array() && k.size() == 4;
        // ok guards the loop, so k is indexed only when it is an array of four.
        for (size_t c = 0; ok && c < 4; ++c) ok = k[c].is_number();
        if (!ok) fail(source, where + " key " + std::to_string(i) + ": expected [time, x, y, z]");
        Keyframe<glm::vec3> key{k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}};
        // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, sampling at 1 gives
        // the second of the pair.
        if (!keys.empty() && key.time < keys.back().time)
            fail(source, where + " key " + std::to_string(i) + ": time goes backwards");
        keys.push_back(key);
    }
    return keys;
}

// Keys are in time order, so the last key of each list has its largest time. A clip without keys
// gives 0.
float lastKeyTime(const AnimationClip& clip) {
    float t = 0;
    for (const auto& tr : clip.tracks) {
        if (!tr.position.empty()) t = std::max(t, tr.position.back().time);
        if (!tr.rotation.empty()) t = std::max(t, tr.rotation.back().time);
        if (!tr.scale.empty()) t = std::max(t, tr.scale.back().time);
    }
    return t;
}

} // namespace

glm::quat ClipLoader::rotationFromEuler(glm::vec3 d) {
    const glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    // The rightmost factor acts first, so a vector turns about z, then x, then y. Another order
    // gives another pose as soon as two angles are non-zero.
    return qy * qx * qz;
}

AnimationClip ClipLoader::parseClip(const nlohmann::json& j, std::string_view source) {
    if (!j.is_object()) fail(source, "a clip must be a JSON object");
    AnimationClip clip;
    if (!j.contains("name") || !j["name"].is_string()) fail(source, "clip without a \"name\" string");
    clip.name = j["name"].get<std::string>();
    const std::string where = "clip '" + clip.name + "'";
    if (j.contains("wrap")) {
        if (!j["wrap"].is_string()) fail(source, where + ": \"wrap\" must be a string");
        clip.wrap = parseWrap(j["wrap"].get<std::string>(), source, clip.name);
    }
    // The array must be present but may be empty, which gives a clip that moves nothing.
    if (!j.contains("tracks") || !j["tracks"].is_array()) fail(source, where + ": missing \"tracks\" array");
    for (const auto& tj : j["tracks"]) {
        if (!tj.is_object()) fail(source, where + ": a track must be an object");
        ClipTrack tr;
        // A track without "path" keeps the empty path and so moves the target itself.
        if (tj.contains("path")) {
            if (!tj["path"].is_string()) fail(source, where + ": track \"path\" must be a string");
            tr.path = tj["path"].get<std::string>();
        }
        // Messages grow from these parts, such as "clip 'Wave' track 'Arm/Hand' position key 3",
        // with keys counted from 0.
        const std::string tw = where + " track '" + tr.path + "'";
        if (tj.contains("position")) tr.position = parseKeys(tj["position"], source, tw + " position");
        if (tj.contains("scale")) tr.scale = parseKeys(tj["scale"], source, tw + " scale");
        if (tj.contains("rotation")) {
            // Converting each key on its own loses full turns, and slerp takes the short way: keys
            // at 0 and 270 degrees turn 90 backwards, and 0 to 360 does not move. A long turn
            // needs keys less than 180 degrees apart.
            for (const auto& k : parseKeys(tj["rotation"], source, tw + " rotation"))
                tr.rotation.push_back({k.time, rotationFromEuler(k.value)});
        }
        clip.tracks.push_back(std::move(tr));
    }
    // A given length may differ from the last key's time: a longer one holds the final pose before
    // the wrap, a shorter one cuts off the later keys.
    if (j.contains("length")) {
        if (!j["length"].is_number() || j["length"].get<float>() < 0)
            fail(source, where + ": \"length\" must be a number of seconds, 0 or more");
        clip.length = j["length"].get<float>();
    } else {
        // The tracks must be read by now, since the length comes from their keys.
        clip.length = lastKeyTime(clip);
    }
    return clip;
}

std::vector<AnimationClip> ClipLoader::parseDocument(std::string_view text, std::string_view source) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) fail(source, "not valid JSON");
    std::vector<AnimationClip> clips;
    // Anything without "clips" is taken as a single clip, so a bare array fails in parseClip as
    // not being an object. An empty "clips" array is valid and gives an empty list.
    if (j.is_object() && j.contains("clips")) {
        if (!j["clips"].is_array()) fail(source, "\"clips\" must be an array");
        for (const auto& c : j["clips"]) clips.push_back(parseClip(c, source));
    } else {
        clips.push_back(parseClip(j, source));
    }
    return clips;
}

std::vector<AnimationClip> ClipLoader::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot open clip file");
    std::ostringstream ss;
    ss << in.rdbuf();
    // The path serves as the source name, so faults in the text are reported against the file.
    return parseDocument(ss.str(), path);
}

} // namespace sf
