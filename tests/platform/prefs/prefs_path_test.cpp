// Where the store file is looked for, in order of precedence.
#include "platform/prefs/prefs_path.hpp"

#include <gtest/gtest.h>

#include <map>

namespace sf {
namespace {

// Checks how the path of the store file is chosen and how the command line supplies it. Each table
// row gives an optional command-line path, a small made-up environment and the expected path; the
// parameterised test wraps the environment in a lookup function, so the real environment of the
// process plays no part. A separate test covers picking the option out of the arguments.
struct PathCase {
    const char* name;
    // Empty optional means the option was not given; an empty string is a separate case that must
    // resolve the same way.
    std::optional<std::string> commandLine;
    std::map<std::string, std::string> env;
    std::string expected;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

const PathCase kCases[] = {
    {"CommandLineWinsOverEverything", "/games/p.db",
     {{"SABLEFRONT_PREFS", "/env/p.db"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/games/p.db"},
    {"EnvironmentWinsOverXdg", std::nullopt,
     {{"SABLEFRONT_PREFS", "/env/p.db"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/env/p.db"},
    {"XdgDataHome", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}},
     "/xdg/sablefront/prefs.db"},
    {"HomeWhenXdgUnset", std::nullopt, {{"HOME", "/home/u"}}, "/home/u/.local/share/sablefront/prefs.db"},
    {"EmptyValuesCountAsUnset", std::string(),
     {{"SABLEFRONT_PREFS", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
     "/home/u/.local/share/sablefront/prefs.db"},
    {"RelativeXdgIsIgnored", std::nullopt, {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/u"}},
     "/home/u/.local/share/sablefront/prefs.db"},
};

class PrefsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PrefsPath, Resolves) {
    const auto& c = GetParam();
    // Returns nothing for a name missing from the map but an empty string for one set to "", so
    // the resolver itself has to treat both as unset.
    const EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
        auto it = c.env.find(std::string(name));
        if (it == c.env.end())
            return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(resolvePrefsPath(c.commandLine, env), std::filesystem::path(c.expected));
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Precedence, PrefsPath, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsPathFromArgs, FindsBothSpellingsAndIgnoresADanglingOption) {
    const char* separate[] = {"sablefront", "--headless", "--prefs", "a.db"};
    const char* joined[] = {"sablefront", "--prefs=b.db"};
    const char* dangling[] = {"sablefront", "--prefs"};
    // "--prefsx" begins with the option's name but is another option, so "c.db" must not be taken
    // as its value.
    const char* none[] = {"sablefront", "--prefsx", "c.db"};
    EXPECT_EQ(prefsPathFromArgs(4, separate), "a.db");
    EXPECT_EQ(prefsPathFromArgs(2, joined), "b.db");
    EXPECT_EQ(prefsPathFromArgs(2, dangling), std::nullopt);
    EXPECT_EQ(prefsPathFromArgs(3, none), std::nullopt);
}

} // namespace
} // namespace sf
