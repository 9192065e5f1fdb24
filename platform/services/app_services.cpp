#include "platform/services/app_services.hpp"

#include "platform/core/log.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// In the browser the page opens the URL in a new tab, without handing it this page.
EM_JS(void, sf_open_url_in_page, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });
#endif

namespace sf {

AppServices::AppServices(bool headless, std::string appId)
    : headless_(headless), appId_(std::move(appId)) {}

AppServices::~AppServices() { collectFinishedOpeners(); }

std::string AppServices::appIdFromEnvironment() {
    const char* fromEnv = std::getenv("SABLEFRONT_APP_ID");
    return fromEnv && *fromEnv ? std::string(fromEnv) : std::string(kDefaultAppId);
}

bool AppServices::openUrl(std::string_view url) {
    std::string line = "Opening URL ";
    line += url;
    log(line);
    openedUrls_.emplace_back(url);
    if (headless_)
        return true;
    if (url.find('\0') != std::string_view::npos) {
        log("Not opening a URL that holds a NUL byte");
        return false;
    }
#ifdef __EMSCRIPTEN__
    sf_open_url_in_page(std::string(url).c_str());
    return true;
#else
    collectFinishedOpeners();

    // posix_spawnp hands the URL over as a single argv entry: spaces, quotes,
    // `;` and `$(...)` mean nothing without a shell in between.
    std::string argument(url);
    char* argv[] = {opener_.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log("Could not start " + opener_ + " to open the URL: " + std::strerror(error));
        return false;
    }
    openers_.push_back(pid);
    return true;
#endif
}

void AppServices::waitForOpeners() {
    for (pid_t pid : openers_) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    openers_.clear();
}

void AppServices::collectFinishedOpeners() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0; // ended, or not ours to wait for
    });
}

} // namespace sf
