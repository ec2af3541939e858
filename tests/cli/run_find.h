#pragma once
// Runs the built sorvane-find without a shell and gives back what it wrote
// and its exit status.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sorvane::testing::find {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// A started command whose standard output and error are pipes to this test.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// The command and `args` as exec wants them; `args` must outlive the result.
inline std::vector<char*> CommandArgv(std::vector<std::string>& args) {
    args.insert(args.begin(), SORVANE_FIND_PATH);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// Starts the command with its standard output on `output`, a descriptor
// the caller keeps (a terminal, say): the child's `out` is then -1.
inline Child StartWithOutput(std::vector<std::string> args, int output) {
    const std::vector<char*> argv = CommandArgv(args);
    int outPipe[2] = {-1, -1}, errPipe[2];
    if ((output < 0 && ::pipe(outPipe) != 0) || ::pipe(errPipe) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output < 0 ? outPipe[1] : output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (output < 0)
        ::close(outPipe[1]);
    ::close(errPipe[1]);
    child.out = outPipe[0];
    child.err = errPipe[0];
    return child;
}

inline Child Start(std::vector<std::string> args) {
    return StartWithOutput(std::move(args), -1);
}

// Waits until the process `pid` has taken `signal`: it is no longer
// pending, so its handler has run or runs now. False if it is still
// pending after ten seconds, or the process is gone.
inline bool WaitUntilSignalTaken(pid_t pid, int signal) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status(statusPath);
        if (!status)
            return false;
        bool pending = false;
        for (std::string line; std::getline(status, line);) {
            // The process's pending signals and its first thread's, in hex.
            if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
                pending =
                    pending || ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1);
        }
        if (!pending)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Reads both outputs to their end and waits for the exit status.
inline Outcome Finish(const Child& child) {
    Outcome outcome;
    // The error output is small: reading standard output to its end first cannot block.
    if (child.out >= 0) {
        outcome.out = ReadAll(child.out);
        ::close(child.out);
    }
    outcome.err = ReadAll(child.err);
    ::close(child.err);
    int status = 0;
    if (child.pid > 0 && ::waitpid(child.pid, &status, 0) == child.pid && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    return outcome;
}

inline Outcome RunFind(std::vector<std::string> args) {
    return Finish(Start(std::move(args)));
}

inline std::vector<std::string> Split(const std::string& text, char end) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    return parts;
}

// Runs the command after `prepare` has changed the child process (its
// limits, its user) between fork and exec.
inline Outcome RunFindPrepared(std::vector<std::string> args,
                               const std::function<void()>& prepare) {
    const std::vector<char*> argv = CommandArgv(args);
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        return {};
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        prepare();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    child.out = outPipe[0];
    child.err = errPipe[0];
    return Finish(child);
}

}  // namespace sorvane::testing::find
