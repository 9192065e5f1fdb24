#pragma once
// Runs a function in a forked child; the child reports through its exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace sf::test {

// Forks; the child runs `body` and exits with its result, never returning here.
inline pid_t forkChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

// Waits for `pid` and returns its raw wait status.
inline int waitStatus(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

} // namespace sf::test
