#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace sorvane {

// What is about to be opened, for WalkSeams::beforeOpen.
enum class OpenPurpose {
    ListAhead,   // a helper thread opens a folder to list it ahead of the walk
    TakeListed,  // the walk is about to take a folder listed ahead
    AskName,     // a helper asks whether a folder taken as listed ahead is still named so
    ListByWalk,  // the walk opens a folder to read it itself
    TestFile,    // a file is opened for the content test (walk or worker)
    LookUpLink,  // a link's target is about to be looked up (unless another thread took it)
};

// Points where a test may step into a walk, so that a tree can be changed at
// a moment the test chooses, without timing. Empty functions cost nothing.
struct WalkSeams {
    // Runs on the thread about to open (or take) `name`, just before it does.
    std::function<void(OpenPurpose purpose, std::string_view name)> beforeOpen;
    // Asked before every helper thread is started; false makes the start fail
    // as if the system had no thread to spare.
    std::function<bool()> mayStartThread;
    // Replaces the question whether a location lies on a network file
    // system, whose requests all wait for a server.
    std::function<bool(const std::string& location)> isRemote;
    // Runs on the thread that looked up the target of the link `name`, the
    // walk's own or a helper's, just after it did.
    std::function<void(std::string_view name, bool onHelper)> linkLookedUp;

    void BeforeOpen(OpenPurpose purpose, std::string_view name) const {
        if (beforeOpen)
            beforeOpen(purpose, name);
    }
};

// Starts a helper thread running `work`; nothing when the system (or the
// seam) has no thread to spare. The caller then does without it.
template <typename Work>
std::optional<std::thread> StartHelperThread(const WalkSeams& seams, Work&& work) {
    if (seams.mayStartThread && !seams.mayStartThread())
        return std::nullopt;
    try {
        return std::thread(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace sorvane
