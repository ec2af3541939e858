#include "engine/walk/descriptor_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace sorvane {
namespace {

TEST(DescriptorBudget, LinksLookedUpOnHelpersTakeAShareThatLeavesTheOthersWhole) {
    struct Case {
        const char* name;
        std::size_t limit;
        DescriptorUses uses;
        std::size_t links;      // the share of the folders whose links helpers look up
        std::size_t lookahead;  // and of the lookahead beside it
    };
    constexpr std::size_t kOpen = 4;
    const Case cases[] = {
        // Too few to spare a folder's copy for its links: none, the
        // lookahead keeps what it had.
        {"tight limit", 16, {.listsAhead = true, .looksUpLinks = true}, 0, 8},
        // The usual soft limit: an eighth of what the walk's stack leaves.
        {"1024", 1024, {.listsAhead = true, .looksUpLinks = true}, 111, 256},
        {"1024 with content",
         1024,
         {.listsAhead = true, .testsContent = true, .looksUpLinks = true},
         111,
         256},
        {"high limit", 20000, {.listsAhead = true, .looksUpLinks = true}, 128, 256},
        {"no link look-ups", 20000, {.listsAhead = true}, 0, 256},
        // A share: the lookahead keeps many more requests waiting at once,
        // within what the limit leaves.
        {"share",
         20000,
         {.listsAhead = true, .looksUpLinks = true, .manyInFlight = true},
         128,
         1024},
        {"share, 1024",
         1024,
         {.listsAhead = true, .looksUpLinks = true, .manyInFlight = true},
         111,
         781},
        // One folder searched alone, its links still looked up on helpers.
        {"no lookahead", 1024, {.looksUpLinks = true}, 111, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DescriptorShares shares = ShareDescriptors(c.limit, kOpen, c.uses);
        EXPECT_EQ(shares.links, c.links);
        EXPECT_EQ(shares.lookahead, c.lookahead);
        // Never more than the limit less those open and a reserve for the
        // rest of the process.
        const std::size_t free = c.limit - kOpen;
        EXPECT_LE(shares.folderStack + shares.lookahead + shares.content + shares.links,
                  free - std::min<std::size_t>(64, free / 8));
        EXPECT_GE(shares.folderStack, 3u);
    }
}

}  // namespace
}  // namespace sorvane
