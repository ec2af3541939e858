#include "ui/dialog_units.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Four horizontal units are one average character, eight vertical units one
// line; other measures are rounded, not cut.
TEST(DialogUnits, ScaleByAverageWidthAndHeight) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    const DialogUnits units(font);
    ASSERT_GT(units.BaseWidth(), 0);
    ASSERT_GT(units.BaseHeight(), 0);
    EXPECT_EQ(units.X(4), units.BaseWidth());
    EXPECT_EQ(units.Y(8), units.BaseHeight());
    EXPECT_EQ(units.X(0), 0);
    EXPECT_EQ(units.X(246), (246 * units.BaseWidth() + 2) / 4);
    EXPECT_EQ(units.Y(118), (118 * units.BaseHeight() + 4) / 8);
    EXPECT_EQ(units.ToPixels(QRect(6, 98, 50, 14)),
              QRect(units.X(6), units.Y(98), units.X(50), units.Y(14)));

    QFont larger = font;
    larger.setPixelSize(26);
    EXPECT_GT(DialogUnits(larger).X(100), units.X(100));
}

}  // namespace
}  // namespace sorvane
