#pragma once
// What the game asks of the application around it: its identifier, opening a
// URL outside the game, and leaving.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace sf {

class AppServices {
public:
    static constexpr std::string_view kDefaultAppId = "com.sablefront.game";

    // Services for one run; a headless run only logs what it would hand to the desktop.
    explicit AppServices(bool headless, std::string appId = appIdFromEnvironment());
    // Collects openers that have finished, without waiting for the others.
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // $SABLEFRONT_APP_ID when set and not empty, else kDefaultAppId.
    static std::string appIdFromEnvironment();

    // The application's identifier, as the store page link names it.
    const std::string& appId() const { return appId_; }
    bool headless() const { return headless_; }

    // Logs "Opening URL <url>" and, on the desktop, starts the URL opener with the
    // URL as its one argument (no shell sees it). False when the opener could not
    // be started or the URL holds a NUL byte.
    bool openUrl(std::string_view url);
    // Every URL openUrl was given, in order (also those a headless run only logs).
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // The program openUrl starts, found on PATH unless it holds a slash; default "xdg-open".
    void setUrlOpener(std::string program) { opener_ = std::move(program); }
    // Waits for every opener started so far to end (for shutdown and tests).
    void waitForOpeners();

    // Developer mode (--dev) shows the buttons that are there for testing: free coins
    // and progress resets.
    bool developerMode() const { return developerMode_; }
    void setDeveloperMode(bool on) { developerMode_ = on; }

    // Asks the frame loop to end the run after the current frame.
    void requestQuit() { quitRequested_ = true; }
    // True once requestQuit was called.
    bool quitRequested() const { return quitRequested_; }

private:
    void collectFinishedOpeners();

    bool headless_;
    std::string appId_;
    std::string opener_ = "xdg-open";
    std::vector<pid_t> openers_;
    std::vector<std::string> openedUrls_;
    bool quitRequested_ = false;
    bool developerMode_ = false;
};

} // namespace sf
