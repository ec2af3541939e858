#include "ui/first_window.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// The rectangle of a window with no stored place, on screens with and
// without the room it asks for.
TEST(FirstWindowRect, TallerByTheRowsAsFarAsTheScreenHasRoomAndCentred) {
    const QSize smallest(700, 400);
    const struct {
        const char* name;
        int extra;
        QMargins frame;
        QRect available;
        QRect expected;
    } cases[] = {
        {"room to spare", 300, {}, {0, 0, 1600, 1200}, {450, 250, 700, 700}},
        {"the frame counted", 300, {2, 30, 2, 2}, {0, 0, 1600, 1200}, {448, 234, 704, 732}},
        {"beside a panel", 300, {}, {60, 0, 1540, 1200}, {480, 250, 700, 700}},
        {"too short for the rows", 300, {}, {0, 30, 1366, 600}, {333, 30, 700, 600}},
        {"smaller than the smallest", 300, {0, 20, 0, 0}, {0, 0, 400, 300}, {0, 0, 700, 420}},
        {"no screen", 300, {}, {}, {0, 0, 700, 700}},
        {"no rows to add", -5, {}, {0, 0, 1600, 1200}, {450, 400, 700, 400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstWindowRect(smallest, c.extra, c.frame, c.available), c.expected) << c.name;
}

}  // namespace
}  // namespace sorvane
