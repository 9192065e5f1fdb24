/*
 * Clip JSON is parsed from inline text, and the resulting tracks, lengths and rotations are
 * compared with what was written. A document is either one clip or a "clips" list of them. Faulty
 * input ends in a ClipFormatError whose text starts with the file name and is logged as well, so a
 * caller may rely on either. Rotations are written as Euler degrees but stored as quaternions,
 * which is why they are checked by turning a vector.
 */
#include "platform/anim/clip_loader.hpp"
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sf {
namespace {

TEST(ClipLoader, ReadsTracksWrapAndLength) {
    const char* text = R"({"clips": [
        {"name": "Ready", "wrap": "clampForever",
         "tracks": [{"path": "Arm/Hand",
                     "position": [[0, 0,0,0], [0.5, 0,0.1,0]],
                     "rotation": [[0, 0,0,0], [0.4, 0,90,0]]}]},
        {"name": "Spin", "wrap": "loop", "length": 2, "tracks": []}]})";
    auto clips = ClipLoader::parseDocument(text, "clips/weapon.json");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].name, "Ready");
    EXPECT_EQ(clips[0].wrap, WrapMode::ClampForever);
    // The last key is taken across channels: position ends at 0.5 and rotation at 0.4, so the clip
    // lasts 0.5.
    EXPECT_FLOAT_EQ(clips[0].length, 0.5f) << "length defaults to the last key";
    ASSERT_EQ(clips[0].tracks.size(), 1u);
    EXPECT_EQ(clips[0].tracks[0].path, "Arm/Hand");
    glm::quat end = clips[0].tracks[0].rotation.back().value;
    glm::vec3 fwd = end * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.x, 1, 1e-5) << "yaw 90 turns +Z forward to +X right";
    EXPECT_EQ(clips[1].wrap, WrapMode::Loop);
    // This clip has no keys at all, so the 2 can only come from its written "length".
    EXPECT_FLOAT_EQ(clips[1].length, 2);
}

// The angles are pitch, yaw and roll about x, y and z, in degrees. Changing the order of turning
// would alter every authored rotation that uses more than one axis.
TEST(ClipLoader, EulerTurnsAboutZThenXThenY) {
    // Right turned by roll 90 points up; yaw 90 then leaves up alone. The other
    // order (yaw first) would give back instead.
    glm::vec3 v = ClipLoader::rotationFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 1, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    // Pitch 90 tips forward down (+Y up, left-handed).
    glm::vec3 f = ClipLoader::rotationFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.y, -1, 1e-5);
}

// The second text is a fragment that the error must contain, so the wording around it is free to
// change.
struct BadClip {
    const char* text;
    const char* mentions;
};

TEST(ClipLoader, MalformedFilesNameTheFileAndTheFault) {
    const BadClip cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"tracks": []})", "\"name\""},
        {R"({"name": "A", "wrap": "bounce", "tracks": []})", "unknown wrap mode 'bounce'"},
        {R"({"name": "A"})", "clip 'A': missing \"tracks\""},
        {R"({"name": "A", "tracks": [{"path": "Arm", "position": [[0, 1, 2]]}]})",
         "clip 'A' track 'Arm' position key 0: expected [time, x, y, z]"},
        {R"({"name": "A", "tracks": [{"scale": [[1, 1,1,1], [0, 1,1,1]]}]})", "scale key 1: time goes backwards"},
        {R"({"name": "A", "length": -1, "tracks": []})", "\"length\""},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps the log line of an earlier case from satisfying the
        // check.
        ScopedLogCapture capture;
        try {
            ClipLoader::parseDocument(c.text, "clips/broken.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ClipFormatError& e) {
            const std::string msg = e.what();
            EXPECT_EQ(msg.rfind("clips/broken.json: ", 0), 0u) << msg;
            // Key numbers in the messages count from 0: the scale case with times 1 and then 0 is
            // reported at key 1, the first key that lies before its predecessor.
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
            EXPECT_TRUE(capture.contains(msg)) << "the error is also logged";
        }
    }
}

// A file that cannot be opened raises the same error type as a malformed one, so a caller needs a
// single handler for both.
TEST(ClipLoader, MissingFileIsNamed) {
    ScopedLogCapture capture;
    EXPECT_THROW(ClipLoader::loadFile("no/such/clip.json"), ClipFormatError);
    EXPECT_TRUE(capture.contains("no/such/clip.json: cannot open clip file"));
}

} // namespace
} // namespace sf
