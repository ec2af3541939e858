#include "ui/template_layout.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// A font of a fixed pixel size, so the units do not follow the desktop.
QFont TestFont() {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

class TemplateLayoutTest : public ::testing::Test {
protected:
    QWidget m_parent;
    DialogUnits m_units{TestFont()};
    TemplateLayout m_layout{m_units};
    // A row of two controls side by side and one below the first that
    // reaches across the gap, as the Search page has them.
    QWidget* m_left = Add(QRect(10, 10, 40, 10));
    QWidget* m_right = Add(QRect(60, 10, 40, 10));
    QWidget* m_below = Add(QRect(10, 30, 90, 10));

    QWidget* Add(QRect units, Anchor anchor = kStays) {
        auto* control = new QWidget(&m_parent);
        m_layout.Add(control, {-1, units, anchor});
        return control;
    }
};

TEST_F(TemplateLayoutTest, NeedsThatFitChangeNothing) {
    const QRect before = m_right->geometry();
    m_layout.Require(QRect(10, 10, 40, 10), QSize(m_units.X(40), m_units.Y(10)));
    m_layout.Grow();
    EXPECT_EQ(m_right->geometry(), before);
    EXPECT_EQ(m_layout.X(414), m_units.X(414));
    EXPECT_EQ(m_layout.Y(274), m_units.Y(274));
}

// A control too narrow for its text widens by what is missing; what stands
// right of it moves by as much, what reaches across its right edge widens,
// and the template's width grows by the same amount.
TEST_F(TemplateLayoutTest, TooNarrowWidensAndPushesWhatStandsRight) {
    const QRect left = m_left->geometry();
    const QRect right = m_right->geometry();
    const QRect below = m_below->geometry();
    m_layout.Require(QRect(10, 10, 40, 10), QSize(left.width() + 7, 0));
    m_layout.Grow();
    EXPECT_EQ(m_left->geometry(), left.adjusted(0, 0, 7, 0));
    EXPECT_EQ(m_right->geometry(), right.translated(7, 0));
    EXPECT_EQ(m_below->geometry(), below.adjusted(0, 0, 7, 0));
    EXPECT_EQ(m_layout.X(200), m_units.X(200) + 7);
    EXPECT_EQ(m_layout.X(10), m_units.X(10)) << "what stands left stays";
}

// Too low a control grows downwards and moves the rows below it.
TEST_F(TemplateLayoutTest, TooLowGrowsAndPushesWhatStandsBelow) {
    const QRect below = m_below->geometry();
    m_layout.Require(QRect(60, 10, 40, 10), QSize(0, m_units.Y(10) + 5));
    m_layout.Grow();
    EXPECT_EQ(m_right->height(), m_units.Y(10) + 5);
    EXPECT_EQ(m_left->height(), m_units.Y(10) + 5) << "the row keeps one height";
    EXPECT_EQ(m_below->geometry(), below.translated(0, 5));
    EXPECT_EQ(m_layout.Y(90), m_units.Y(90) + 5);
}

// Needs in a chain: the second control's need is met after the first one
// has pushed it, with no more growth than the two need together.
TEST_F(TemplateLayoutTest, NeedsAddUpAlongARow) {
    const int width = m_left->width();
    m_layout.Require(QRect(10, 10, 40, 10), QSize(width + 4, 0));
    m_layout.Require(QRect(60, 10, 40, 10), QSize(width + 6, 0));
    m_layout.Require(QRect(10, 30, 90, 10), QSize(m_below->width() + 5, 0));
    m_layout.Grow();
    EXPECT_EQ(m_left->width(), width + 4);
    EXPECT_EQ(m_right->width(), width + 6);
    EXPECT_EQ(m_right->x(), m_units.X(60) + 4);
    EXPECT_EQ(m_layout.X(100) - m_units.X(100), 10) << "the spanning one fits without more";
}

// An area without width or height asks for nothing it could never get.
TEST_F(TemplateLayoutTest, AreaWithoutExtentAsksForNothing) {
    m_layout.Require(QRect(20, 10, 0, 0), QSize(50, 50));
    m_layout.Grow();
    EXPECT_EQ(m_layout.X(200), m_units.X(200));
    EXPECT_EQ(m_layout.Y(200), m_units.Y(200));
}

// Each control follows the parent's edges as its template entry says, by
// exactly the parent's change from the size the layout was anchored at, and
// only once anchored; the controls that stay mark the narrowest width.
TEST_F(TemplateLayoutTest, ControlsFollowTheEdgesTheirEntrySays) {
    QWidget* moves = Add(QRect(110, 10, 20, 10), kMovesRight);
    QWidget* widens = Add(QRect(10, 50, 120, 10), kWidensAndMovesDown);
    QWidget* grows = Add(QRect(10, 70, 120, 40), kWidensAndGrows);
    const QRect left = m_left->geometry();
    const QRect movesAt = moves->geometry();
    const QRect widensAt = widens->geometry();
    const QRect growsAt = grows->geometry();
    const QSize anchored(m_units.X(140), m_units.Y(120));

    m_layout.Fit(anchored + QSize(30, 20));
    EXPECT_EQ(moves->geometry(), movesAt) << "nothing follows before the layout is anchored";

    m_layout.AnchorAt(anchored);
    m_layout.Fit(anchored + QSize(30, 20));
    EXPECT_EQ(m_left->geometry(), left);
    EXPECT_EQ(moves->geometry(), movesAt.translated(30, 0));
    EXPECT_EQ(widens->geometry(), widensAt.translated(0, 20).adjusted(0, 0, 30, 0));
    EXPECT_EQ(grows->geometry(), growsAt.adjusted(0, 0, 30, 20));
    m_layout.Fit(anchored - QSize(5, 4));
    EXPECT_EQ(moves->geometry(), movesAt.translated(-5, 0));
    EXPECT_EQ(grows->geometry(), growsAt.adjusted(0, 0, -5, -4));

    EXPECT_EQ(m_layout.RightOfStayingControls(), m_right->geometry().right() + 1);
}

}  // namespace
}  // namespace sorvane
