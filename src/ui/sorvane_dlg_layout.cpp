// The main window's layout: the template grown to hold every text, offsets
// measured once on the template-sized client area, then every control
// placed from the current client size, so that the right-hand controls keep
// their distance to the right edge and the list and tab control grow by
// exactly the window's growth. The window's move, size and state events go
// on to its placement.
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>

#include <algorithm>
#include <array>

#include "results/result_list_view.h"
#include "ui/option_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// The grip picture stands this far inside the bottom-right corner.
constexpr int kGripInset = 10;

// The status line as the layout keeps it: as high as a counter (8 units),
// not as its template (12 units).
constexpr QRect kStatusLineRect(7, 261, 400, 8);
constexpr QRect kTabControlRect(7, 7, 344, 107);

// The list shows its header and at least this many rows at the smallest
// window size.
constexpr int kRowsAtMinimum = 3;

constexpr const char* kLanguages[] = {"English", "German", "Japanese"};

}  // namespace

void CSorvaneDlg::FitTemplateToTexts() {
    // Every language's texts are put on the controls in turn and measured in
    // the font in use, so the layout holds the widest of them and does not
    // change when the language does.
    const std::string chosen = m_languageName;
    std::array<int, kColumnCount> titleWidths{};
    int tabRowWidth = 0;
    int lineHeight = 0;
    QLabel* counters[6] = {m_foundCaption,  m_foundValue,      m_selectedCaption,
                           m_selectedValue, m_searchedCaption, m_searchedValue};
    for (const char* language : kLanguages) {
        m_languageName = language;
        ApplyLanguage();
        m_layout.MeasureTexts();
        for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
            m_tabs->Page(page).MeasureTexts();
        tabRowWidth = std::max(tabRowWidth, m_tabs->tabBar()->sizeHint().width());
        for (int column = 0; column < kColumnCount; ++column)
            titleWidths[column] =
                std::max(titleWidths[column], m_list->header()->sectionSizeHint(column));
        lineHeight = std::max(lineHeight, TextRoom(*m_statusLine).height());
        for (const QLabel* counter : counters)
            lineHeight = std::max(lineHeight, TextRoom(*counter).height());
    }
    m_languageName = chosen;

    // The tab control holds the largest page and its whole row of tabs.
    QSize pages;
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page) {
        m_tabs->Page(page).Grow();
        pages = pages.expandedTo(m_tabs->Page(page).TemplateSize());
    }
    const QSize overhead = m_tabs->DisplayOverhead();
    m_layout.Require(kTabControlRect, (pages + overhead).expandedTo(QSize(tabRowWidth, 0)));
    // The status line and the counters share one line height.
    m_layout.Require(kStatusLineRect, QSize(0, lineHeight));
    for (const QRect& counter : kCounterRects)
        m_layout.Require(counter, QSize(0, lineHeight));
    m_layout.Grow();
    m_tabs->SearchPage().AnchorToRightEdge();

    std::array<int, kColumnCount> fitted{};
    for (int column = 0; column < kColumnCount; ++column)
        fitted[column] = std::max(kDefaultColumnWidths[column], titleWidths[column]);
    m_list->SetDefaultColumnWidths(kDefaultColumnWidths, fitted);

    // The smallest client area: the tab control as narrow as its pages and
    // its row of tabs allow with every control and caption whole, and the
    // list with its header and three rows.
    const QSize client = TemplateClientSize();
    int shrink = m_tabs->width() - tabRowWidth;
    const int pageWidth = m_tabs->width() - overhead.width();
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
        shrink = std::min(shrink, pageWidth - m_tabs->Page(page).NarrowestWidth());
    m_minimumClient =
        QSize(client.width() - std::max(shrink, 0),
              client.height() - m_list->height() + m_list->HeightForRows(kRowsAtMinimum));
}

void CSorvaneDlg::RecordAnchorOffsets(QSize clientSize) {
    const int w = clientSize.width();
    const int h = clientSize.height();
    m_anchors.searchRightGap = w - m_searchButton->x();
    m_anchors.searchTop = m_searchButton->y();
    m_anchors.listWidthSlack = w - m_list->width();
    m_anchors.listHeightSlack = h - m_list->height();
    m_anchors.statusLeft = m_statusLine->x();
    m_anchors.statusBottomGap = h - m_statusLine->y();
    m_anchors.tabWidthSlack = w - m_tabs->width();
    m_anchors.tabHeight = m_tabs->height();
    m_anchors.lineHeight =
        std::max(m_foundValue->height(), m_layout.ToPixels(kStatusLineRect).height());
    const QLabel* counters[6] = {m_foundValue,    m_foundCaption,    m_searchedCaption,
                                 m_selectedValue, m_selectedCaption, m_searchedValue};
    for (int i = 0; i < 6; ++i) {
        m_anchors.counterRightGap[i] = w - counters[i]->x();
        m_anchors.counterTop[i] = counters[i]->y();
    }
}

void CSorvaneDlg::LayoutMainWindow() {
    const int w = m_client->width();
    const int h = m_client->height();
    const AnchorOffsets& a = m_anchors;
    m_searchButton->move(w - a.searchRightGap, a.searchTop);
    m_list->resize(w - a.listWidthSlack, h - a.listHeightSlack);
    QLabel* counters[6] = {m_foundValue,    m_foundCaption,    m_searchedCaption,
                           m_selectedValue, m_selectedCaption, m_searchedValue};
    for (int i = 0; i < 6; ++i)
        counters[i]->move(w - a.counterRightGap[i], a.counterTop[i]);
    // The status line is exactly as wide as the list and as high as a
    // counter, whatever its template said.
    m_statusLine->setGeometry(a.statusLeft, h - a.statusBottomGap, w - a.listWidthSlack,
                              a.lineHeight);
    m_line->setGeometry(-2, 0, w + 4, 2);
    m_tabs->resize(w - a.tabWidthSlack, a.tabHeight);
    m_grip->move(w - kGripInset, h - kGripInset);
    m_client->update();
}

void CSorvaneDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_placement->OnResized();
    // The window's layout has already given the central widget its new size.
    LayoutMainWindow();
}

void CSorvaneDlg::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    m_placement->OnMoved();
}

void CSorvaneDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_placement->OnStateChanged();
}

void CSorvaneDlg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    m_placement->OnShown();
}

}  // namespace sorvane
