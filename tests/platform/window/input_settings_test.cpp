/*
 * Exercises reading and writing the player's settings as JSON: values must survive a save and a
 * load, and damage in the file must cost just the damaged values. The fixture supplies a scratch
 * folder and a file path inside it; a test either saves a settings object there or writes raw JSON
 * text, then loads it and compares the result. Captured log lines and the optional list passed to
 * load show what was reported. The last test leaves the file alone and checks how the default path
 * depends on the environment.
 */
#include "platform/window/input_settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"

namespace sf {
namespace {

// SetUp leaves the "sablefront" subfolder uncreated, so the tests that save also prove that save
// makes the missing folder.
class InputSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = "sf_input_settings_";
        name += std::to_string(::getpid());  // appended, not concatenated: g++ 12 warns falsely on the latter at -O3
        dir = std::filesystem::temp_directory_path() / name;
        // A run that ended before TearDown may have left this folder behind, and process ids are
        // reused, so it is emptied before use.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "sablefront" / "settings.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the caller loads it; an existing file is truncated.
        std::ofstream(path) << text;
    }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(InputSettingsTest, SavedSettingsLoadBackAndFolderIsCreated) {
    InputSettings s = InputSettings::defaults();
    s.mouseSensitivity = 0.3f;
    s.invertY = true;
    // The defaults already bind Reload to "R", so a plain insert would leave that binding in
    // place.
    s.keys.insert_or_assign("Reload", std::string("T"));
    s.touchAimScale = 0.6f, s.touchScopeScale = 0.4f, s.mouseAimScale = 0.5f;
    s.mouseScopeScale = 0.3f, s.gamepadAimScale = 0.7f, s.gamepadScopeScale = 0.2f;
    s.fieldOfView = 90.0f;
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(InputSettings::load(path), s);
    // The file itself holds the values, under the names a player edits.
    std::ifstream in(path);
    // A round trip alone would pass if save and load shared a wrong name, so the raw JSON is read
    // too; at() throws when a name is absent.
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_FLOAT_EQ(j.at("fieldOfView").get<float>(), 90.0f);
    EXPECT_FLOAT_EQ(j.at("mouseScopeScale").get<float>(), 0.3f);
    EXPECT_FLOAT_EQ(j.at("gamepadAimScale").get<float>(), 0.7f);
}

TEST_F(InputSettingsTest, MissingOrMalformedFilesGiveDefaultsWithOneLogLine) {
    const struct { const char* name; const char* text; } cases[] = {
        {"missing", nullptr},
        {"not json", "{ mouseSensitivity: "},
        {"wrong type", R"({"mouseSensitivity": "fast"})"},
        {"keys not strings", R"({"keys": {"Reload": 5}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file, so that the case without text really meets a missing
        // one wherever it stands in the table.
        std::filesystem::remove(path);
        if (c.text != nullptr) write(c.text);
        ScopedLogCapture capture;
        EXPECT_EQ(InputSettings::load(path), InputSettings::defaults());
        EXPECT_EQ(capture.lines().size(), 1u);
    }
}

// Key bindings merge action by action: the file gives Jump alone, and Reload keeps its default "R"
// instead of vanishing with the rest of the map.
TEST_F(InputSettingsTest, PartialFilesKeepDefaultsForWhatTheyLeaveOut) {
    write(R"({"invertY": true, "keys": {"Jump": "J"}})");
    const InputSettings s = InputSettings::load(path);
    EXPECT_TRUE(s.invertY);
    EXPECT_EQ(s.keys.at("Jump"), "J");
    EXPECT_EQ(s.keys.at("Reload"), "R");
    EXPECT_FLOAT_EQ(s.mouseSensitivity, InputSettings::defaults().mouseSensitivity);
}

TEST_F(InputSettingsTest, OneBadFieldFallsBackAloneAndItsLogLineNamesIt) {
    const InputSettings defaults = InputSettings::defaults();
    // 1e300 is a valid JSON number but exceeds the largest float, about 3.4e38. For fieldOfView,
    // 120 and 59.5 have the right type and fail on range alone, while "keys.Reload" stands for one
    // entry inside the keys object.
    const struct { const char* field; const char* value; } cases[] = {
        {"mouseSensitivity", R"("fast")"}, {"mouseSensitivity", "1e300"}, {"touchSensitivity", "null"},
        {"gamepadLookSpeed", "[90]"},      {"invertY", "1"},              {"keys", R"("WASD")"},
        {"keys.Reload", "5"},              {"fieldOfView", "120"},        {"fieldOfView", "59.5"},
        {"fieldOfView", R"("wide")"},      {"mouseAimScale", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Every other field holds a good value that differs from its default.
        std::string text = R"({"mouseSensitivity": 0.5, "touchSensitivity": 0.75, "gamepadLookSpeed": 90,)"
                           R"( "invertY": true, "fieldOfView": 90, "mouseAimScale": 0.5,)"
                           R"( "keys": {"Jump": "J", "Reload": "T"}})";
        const std::string field = c.field;
        if (field == "keys.Reload") {
            text.replace(text.find(R"("T")"), 3, c.value);
        } else {
            // at is the first character of the value: the 4 counts two quotes, the colon and the
            // space. For invertY the search text is 7 + 4 = 11 characters long, and the value
            // "true" starts right after it.
            const auto at = text.find("\"" + field + "\": ") + field.size() + 4;
            // The keys object contains commas of its own, so its value runs through its closing
            // brace; a plain value stops before the next comma or brace.
            const auto end = field == "keys" ? text.find('}', at) + 1 : text.find_first_of(",}", at);
            text.replace(at, end - at, c.value);
        }
        write(text);
        ScopedLogCapture capture;
        const InputSettings s = InputSettings::load(path);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find(path), std::string::npos) << capture.lines()[0];
        EXPECT_NE(capture.lines()[0].find("\"" + field + "\""), std::string::npos) << capture.lines()[0];
        EXPECT_FLOAT_EQ(s.mouseSensitivity, field == "mouseSensitivity" ? defaults.mouseSensitivity : 0.5f);
        EXPECT_FLOAT_EQ(s.touchSensitivity, field == "touchSensitivity" ? defaults.touchSensitivity : 0.75f);
        EXPECT_FLOAT_EQ(s.gamepadLookSpeed, field == "gamepadLookSpeed" ? defaults.gamepadLookSpeed : 90.0f);
        EXPECT_EQ(s.invertY, field != "invertY");
        EXPECT_FLOAT_EQ(s.fieldOfView, field == "fieldOfView" ? defaults.fieldOfView : 90.0f);
        EXPECT_FLOAT_EQ(s.mouseAimScale, field == "mouseAimScale" ? defaults.mouseAimScale : 0.5f);
        // A keys value of the wrong type loses both bindings, whereas one bad entry loses itself
        // and leaves Jump on "J".
        EXPECT_EQ(s.keys.at("Jump"), field == "keys" ? "Space" : "J");
        EXPECT_EQ(s.keys.at("Reload"), field == "keys" || field == "keys.Reload" ? "R" : "T");
    }
}

TEST_F(InputSettingsTest, EachDamagedPlaySettingFallsBackAloneAndIsNamedForTheNotice) {
    // A file whose every play setting differs from its default.
    const nlohmann::json good = {
        {"captions", true},        {"colourBlind", true},        {"reducedMotion", true},  {"hudScale", 1.25},
        {"textSize", 1.5},         {"frameCap", 30},             {"renderScale", 0.75},    {"shadows", "low"},
        {"stickCurve", "exponent"}, {"stickExponent", 3},        {"stickDeadZone", 0.25},  {"gyroAim", true},
        {"gyroSensitivity", 2},    {"gyroOnlyWhileAiming", true}, {"fieldOfView", 90},   {"aimAssist", true},
        {"aimAssistPull", true},   {"fireOnSight", true},        {"effectsVolume", 0.5},   {"ambienceVolume", 0.25},
        {"interfaceVolume", 0}};
    // The values cover several kinds of damage: a wrong type, a number out of range such as
    // hudScale 3, and a string that is no accepted choice, such as shadows "ultra".
    const struct { const char* field; nlohmann::json value; } cases[] = {
        {"captions", "yes"},       {"colourBlind", 1},          {"reducedMotion", nullptr}, {"hudScale", 3},
        {"textSize", 0.2},         {"frameCap", 45},            {"frameCap", "60"},         {"renderScale", 0.1},
        {"shadows", "ultra"},      {"stickCurve", 2},           {"stickExponent", 10},      {"stickDeadZone", -0.1},
        {"gyroAim", "on"},         {"gyroSensitivity", 1e300},  {"gyroOnlyWhileAiming", 0},
        {"aimAssist", "slow"},     {"aimAssistPull", 1},        {"fireOnSight", nullptr},   {"effectsVolume", 1.5},
        {"ambienceVolume", -0.25}, {"interfaceVolume", "loud"},
    };
    std::vector<std::string> none;
    write(good.dump());
    const InputSettings all = InputSettings::load(path, &none);
    EXPECT_TRUE(none.empty());
    const PlaySettings defaults;
    ASSERT_NE(all.play, defaults);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        nlohmann::json text = good;
        text[c.field] = c.value;
        write(text.dump());
        std::vector<std::string> damaged;
        ScopedLogCapture capture;
        const InputSettings s = InputSettings::load(path, &damaged);
        EXPECT_EQ(damaged, std::vector<std::string>{c.field});
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("\"" + std::string(c.field) + "\""), std::string::npos) << capture.lines()[0];
        // The damaged value is the default; every other keeps the file's.
        nlohmann::json expected, loaded;
        all.play.write(expected);
        PlaySettings{}.write(loaded);
        // Comparison goes through JSON so that one field can be picked by its name. With frameCap
        // damaged, expected holds the file's values except frameCap, which is taken from a default
        // PlaySettings.
        expected[c.field] = loaded[c.field];
        loaded.clear();
        s.play.write(loaded);
        EXPECT_EQ(loaded, expected);
        EXPECT_FLOAT_EQ(s.fieldOfView, 90.0f);
    }
    // A file that is not JSON at all is damage too, named as the whole file.
    write("{\"captions\": tr");
    std::vector<std::string> damaged;
    ScopedLogCapture capture;
    EXPECT_EQ(InputSettings::load(path, &damaged), InputSettings::defaults());
    EXPECT_EQ(damaged, std::vector<std::string>{"file"});
    // A missing file is not.
    std::filesystem::remove(path);
    // The list still holds "file" from the load above.
    damaged.clear();
    InputSettings::load(path, &damaged);
    EXPECT_TRUE(damaged.empty());
}

TEST_F(InputSettingsTest, PlaySettingsSurviveASaveAndLoad) {
    InputSettings s = InputSettings::defaults();
    s.play.captions = s.play.colourBlind = s.play.reducedMotion = s.play.gyroAim = s.play.gyroOnlyWhileAiming = true;
    s.play.hudScale = 0.75f;
    s.play.textSize = 1.25f;
    // Zero is a real value for frameCap and, below, for ambienceVolume; neither may be read as
    // missing or damaged.
    s.play.frameCap = 0;
    s.play.renderScale = 0.5f;
    s.play.shadows = ShadowQuality::Off;
    s.play.stickCurve = StickCurve::Exponent;
    s.play.stickExponent = 2.5f;
    s.play.stickDeadZone = 0.1f;
    s.play.gyroSensitivity = 0.5f;
    s.play.aimAssist = s.play.aimAssistPull = s.play.fireOnSight = true;
    s.play.effectsVolume = 0.75f;
    s.play.ambienceVolume = 0.0f;
    s.play.interfaceVolume = 0.25f;
    ASSERT_TRUE(s.save(path));
    std::vector<std::string> damaged;
    EXPECT_EQ(InputSettings::load(path, &damaged), s);
    EXPECT_TRUE(damaged.empty());
}

// nlohmann::json writes infinity and NaN as null, and load treats a null speed as damage, so save
// has to put the default in their place.
TEST_F(InputSettingsTest, SpeedsThatAreNotFiniteAreSavedAsTheirDefaults) {
    InputSettings s = InputSettings::defaults();
    s.mouseSensitivity = std::numeric_limits<float>::infinity();
    s.touchSensitivity = std::numeric_limits<float>::quiet_NaN();
    s.gamepadLookSpeed = 120.0f;
    s.invertY = true;
    ASSERT_TRUE(s.save(path));
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    ScopedLogCapture capture;
    const InputSettings back = InputSettings::load(path);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FLOAT_EQ(back.mouseSensitivity, InputSettings::defaults().mouseSensitivity);
    EXPECT_FLOAT_EQ(back.touchSensitivity, InputSettings::defaults().touchSensitivity);
    EXPECT_FLOAT_EQ(back.gamepadLookSpeed, 120.0f);
    EXPECT_TRUE(back.invertY); // the other settings survive the next start
}

TEST_F(InputSettingsTest, DefaultPathFollowsXdgConfigHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv call below may invalidate the pointer getenv returned.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(InputSettings::defaultPath(), "/cfg/sablefront/settings.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(InputSettings::defaultPath(), std::string(std::getenv("HOME")) + "/.config/sablefront/settings.json");
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

} // namespace
} // namespace sf
