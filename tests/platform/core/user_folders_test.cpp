/*
 * Checks where the user's cache and configuration folders are placed for given values of the
 * environment variables. Each case sets XDG_CACHE_HOME and HOME through guards that live for one
 * pass of the loop, so the process has its own values back before the next case. The environment
 * belongs to the whole process, so these tests must not run beside threads that read it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/user_folders.hpp"

namespace {

// Sets or clears one environment variable for the test's length and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, because the pointer from getenv may stop being valid when the variable
        // is changed below.
        if (const char* old = std::getenv(name)) old_ = old;
        // No value removes the variable, while an empty string sets it to empty; the cases need
        // both.
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the old value a second time, possibly over a newer one.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* what;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
};

TEST(UserFolders, FollowTheBaseDirectoryConventionAndIgnoreARelativeOrEmptyVariable) {
    const FolderCase cases[] = {
        {"absolute variable", "/var/cache/player", "/home/p", "/var/cache/player/sablefront"},
        {"relative variable", "cache", "/home/p", "/home/p/.cache/sablefront"},
        {"empty variable", "", "/home/p", "/home/p/.cache/sablefront"},
        {"no variable", std::nullopt, "/home/p", "/home/p/.cache/sablefront"},
        {"no variable, no home", std::nullopt, std::nullopt, ".cache/sablefront"},
    };
    for (const FolderCase& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(sf::userCacheFolder().string(), c.expected) << c.what;
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(sf::userConfigFolder().string(), "/home/p/.config/sablefront");
}

} // namespace
