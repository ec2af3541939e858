#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace sorvane::testing {

// Runs `work` in a forked copy of this process, so that it may lower its
// limits or drop its rights, and gives back the text it returns; a crash of
// the copy gives "crashed". Only for single-threaded test programs.
inline std::string RunInChild(const std::function<std::string()>& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string text = work();
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t put = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return "crashed";
    return text;
}

// Lowers a limit of the calling process (soft and hard).
inline bool LowerLimit(decltype(RLIMIT_NOFILE) resource, rlim_t value) {
    const struct rlimit limit { value, value };
    return ::setrlimit(resource, &limit) == 0;
}

}  // namespace sorvane::testing
