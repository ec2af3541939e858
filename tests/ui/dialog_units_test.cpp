#include "ui/dialog_units.h"

#include <QFont>

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Four horizontal units are one average character, eight vertical units one
// line; other measures are rounded, not cut. DejaVu Sans (a font the tests
// install) at 13 pixels measures 8 by 15 pixels.
TEST(DialogUnits, ScaleByAverageWidthAndHeight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const DialogUnits units(font);
    ASSERT_GT(units.BaseWidth(), 0);
    ASSERT_GT(units.BaseHeight(), 0);
    ASSERT_EQ(units.BaseWidth(), 8);
    ASSERT_EQ(units.BaseHeight(), 15);
    EXPECT_EQ(units.X(4), units.BaseWidth());
    EXPECT_EQ(units.Y(8), units.BaseHeight());
    EXPECT_EQ(units.X(0), 0);
    EXPECT_EQ(units.X(246), 492);
    EXPECT_EQ(units.Y(118), 221) << "221.25 rounded down";
    EXPECT_EQ(units.ToPixels(QRect(6, 98, 50, 14)), QRect(12, 184, 100, 26))
        << "a top of 183.75 rounded up, a height of 26.25 down";

    QFont larger = font;
    larger.setPixelSize(26);
    EXPECT_GT(DialogUnits(larger).X(100), units.X(100));
}

}  // namespace
}  // namespace sorvane
