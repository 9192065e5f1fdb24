// Application services: the identifier, the quit request, and URLs handed to
// the desktop as exactly one argument.
#include "platform/core/log.hpp"
#include "platform/services/app_services.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace sf {
namespace {

namespace fs = std::filesystem;

// Points the recorder at a fresh file in a private directory and spawns there.
class UrlOpening : public ::testing::Test {
protected:
    // The variable is set before anything is spawned because a child process gets its environment
    // when it starts.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sf-services-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the string must be writable
        // and holds the real directory name only after this call.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir = pattern;
        record = dir / "argv";
        setenv("SF_ARGV_RECORD", record.c_str(), 1);
        services.setUrlOpener(SF_ARGV_RECORDER);
    }
    void TearDown() override {
        unsetenv("SF_ARGV_RECORD");
        fs::remove_all(dir);
    }

    // The arguments the opener received, in order.
    std::vector<std::string> recordedArguments() const {
        std::ifstream in(record, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> args;
        // Every argument ends with a NUL, so an empty argument or one with spaces or line breaks
        // survives intact: the bytes of "a", NUL, "b c", NUL give two entries. A missing record
        // gives an empty list, the same as an opener run without arguments, which is why other
        // tests check that the file exists.
        for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1)
            args.push_back(bytes.substr(start, end - start));
        return args;
    }

    fs::path dir, record;
    AppServices services{false, "com.sablefront.game"};
};

// The texts hold what a shell would split, expand or run, and what a program could take for
// options. Had a shell seen them, the touch commands would have left files in the private
// directory, which the last loop looks for.
TEST_F(UrlOpening, HostileTextReachesTheOpenerAsExactlyOneArgument) {
    const std::string urls[] = {
        "market://details?id=com.sablefront.game",
        "market://details?id=a b  c",
        "x; touch " + (dir / "semicolon").string(),
        "$(touch " + (dir / "subst").string() + ")",
        "`touch " + (dir / "backtick").string() + "`",
        "'single' \"double\" \\back",
        "-n --help",
        "--version",
        "line\nbreak\tand tab",
        "*",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        // Removed first so that a record from the previous URL cannot satisfy this one's check.
        fs::remove(record);
        ScopedLogCapture captured;
        ASSERT_TRUE(services.openUrl(url));
        // The opener runs as a separate process, so its record is complete only once it has been
        // waited for.
        services.waitForOpeners();
        EXPECT_EQ(recordedArguments(), std::vector<std::string>{url});
        EXPECT_TRUE(captured.contains("Opening URL " + url));
    }
    for (const char* planted : {"semicolon", "subst", "backtick"})
        EXPECT_FALSE(fs::exists(dir / planted)) << planted;
}

TEST_F(UrlOpening, HeadlessRunOnlyLogs) {
    AppServices headless(true, "com.sablefront.game");
    headless.setUrlOpener(SF_ARGV_RECORDER);
    ScopedLogCapture captured;
    EXPECT_TRUE(headless.openUrl("market://details?id=com.sablefront.game"));
    // Waiting gives an opener started by mistake the time to write its record, so the check below
    // would notice it.
    headless.waitForOpeners();
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(captured.lines(), std::vector<std::string>{"Opening URL market://details?id=com.sablefront.game"});
}

TEST_F(UrlOpening, MissingOpenerOrNulByteIsRefusedWithALogLine) {
    ScopedLogCapture captured;
    services.setUrlOpener("sablefront-no-such-url-opener");
    EXPECT_FALSE(services.openUrl("market://details?id=x"));
    EXPECT_EQ(captured.lines().size(), 2u);
    services.setUrlOpener(SF_ARGV_RECORDER);
    // The explicit length keeps the NUL inside the view. Program arguments end at the first NUL,
    // so the opener could only have received "a", and the call has to refuse instead of opening
    // something else.
    EXPECT_FALSE(services.openUrl(std::string_view("a\0b", 3)));
    services.waitForOpeners();
    EXPECT_FALSE(fs::exists(record));
}

TEST(AppServices, QuitIsRequestedOnlyWhenAsked) {
    AppServices services(true, "id");
    EXPECT_FALSE(services.quitRequested());
    services.requestQuit();
    EXPECT_TRUE(services.quitRequested());
}

TEST(AppServices, IdentifierComesFromTheEnvironmentWhenSet) {
    const char* saved = std::getenv("SABLEFRONT_APP_ID");
    // Copied at once, because changing the environment can invalidate the pointer getenv returned.
    // Later the pointer is only compared with null, to tell an unset variable from an empty one.
    const std::string restore = saved ? saved : "";
    unsetenv("SABLEFRONT_APP_ID");
    EXPECT_EQ(AppServices::appIdFromEnvironment(), "com.sablefront.game");
    setenv("SABLEFRONT_APP_ID", "", 1);
    // An empty value counts as unset and gives the default identifier.
    EXPECT_EQ(AppServices::appIdFromEnvironment(), "com.sablefront.game");
    setenv("SABLEFRONT_APP_ID", "org.example.fork", 1);
    EXPECT_EQ(AppServices::appIdFromEnvironment(), "org.example.fork");
    EXPECT_EQ(AppServices(true).appId(), "org.example.fork");
    if (saved)
        setenv("SABLEFRONT_APP_ID", restore.c_str(), 1);
    else
        unsetenv("SABLEFRONT_APP_ID");
}

} // namespace
} // namespace sf
