#pragma once

#include <cstddef>

namespace sorvane {

// How the descriptors a run may hold are shared out between the walk's
// folder stack, the folders listed ahead and the content test. One budget,
// derived once per run from RLIMIT_NOFILE less the descriptors open at the
// start and a reserve for the rest of the process (the window, the desktop):
// under a tight limit every part gets less, never nothing it cannot work
// with, and what is short at run time is handled by waiting or by closing
// a shallower folder, never by losing an entry.
struct DescriptorShares {
    std::size_t folderStack = 0;  // the walk's own open folders, 3 at least
    std::size_t lookahead = 0;    // folders listed ahead and their parents; 0: no lookahead
    std::size_t content = 0;      // opened files and folders shared with the workers
    std::size_t links = 0;        // folders whose links are looked up on helpers
};

// What a run does that holds descriptors besides the walk's own folders.
struct DescriptorUses {
    bool listsAhead = false;
    bool testsContent = false;
    bool looksUpLinks = false;  // on helpers, in a copy of each folder's descriptor
    // Requests wait for a server: the lookahead and the content test may
    // hold more, to keep many requests waiting at once.
    bool manyInFlight = false;
};

// The shares for a run with the given uses, from the process's limit now.
DescriptorShares ShareDescriptors(const DescriptorUses& uses);

// The same from explicit figures, for tests: `limit` descriptors in all,
// `openNow` of them in use.
DescriptorShares ShareDescriptors(std::size_t limit, std::size_t openNow,
                                  const DescriptorUses& uses);

}  // namespace sorvane
