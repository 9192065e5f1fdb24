#include "platform/window/input_settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/log.hpp"

namespace sf {
namespace {

class InputSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = "sf_input_settings_";
        name += std::to_string(::getpid());  // appended, not concatenated: g++ 12 warns falsely on the latter at -O3
        dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "sablefront" / "settings.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(InputSettingsTest, SavedSettingsLoadBackAndFolderIsCreated) {
    InputSettings s = InputSettings::defaults();
    s.mouseSensitivity = 0.3f;
    s.invertY = true;
    s.keys.insert_or_assign("Reload", std::string("T"));
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(InputSettings::load(path), s);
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
        std::filesystem::remove(path);
        if (c.text != nullptr) write(c.text);
        ScopedLogCapture capture;
        EXPECT_EQ(InputSettings::load(path), InputSettings::defaults());
        EXPECT_EQ(capture.lines().size(), 1u);
    }
}

TEST_F(InputSettingsTest, PartialFilesKeepDefaultsForWhatTheyLeaveOut) {
    write(R"({"invertY": true, "keys": {"Jump": "J"}})");
    const InputSettings s = InputSettings::load(path);
    EXPECT_TRUE(s.invertY);
    EXPECT_EQ(s.keys.at("Jump"), "J");
    EXPECT_EQ(s.keys.at("Reload"), "R");
    EXPECT_FLOAT_EQ(s.mouseSensitivity, InputSettings::defaults().mouseSensitivity);
}

TEST_F(InputSettingsTest, DefaultPathFollowsXdgConfigHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(InputSettings::defaultPath(), "/cfg/sablefront/settings.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(InputSettings::defaultPath(), std::string(std::getenv("HOME")) + "/.config/sablefront/settings.json");
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

} // namespace
} // namespace sf
