// The main window's layout: the template grown to hold every text and
// anchored at its own size, then every control placed from the current
// client size as the template says, so that the right-hand controls keep
// their distance to the right edge and the list and tab control grow by
// exactly the window's growth.
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <array>

#include "results/result_list_view.h"
#include "texts/language_texts.h"
#include "ui/dialog_templates.h"
#include "ui/first_window.h"
#include "ui/option_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// The grip picture stands this far inside the bottom-right corner.
constexpr int kGripInset = 10;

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
    for (const std::string_view language : kLanguageNames) {
        m_languageName = std::string(language);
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
    const MainWindowTemplate& t = kMainWindowTemplate;
    m_layout.Require(t.tabControl.units, (pages + overhead).expandedTo(QSize(tabRowWidth, 0)));
    // The status line and the counters share one line height.
    m_layout.Require(t.statusLine.units, QSize(0, lineHeight));
    for (const TemplateControl& counter : t.counters)
        m_layout.Require(counter.units, QSize(0, lineHeight));
    m_layout.Grow();
    // The grown template is where the controls stand: at its size for the
    // window, and for the pages in the area the tab control gives them then.
    m_layout.AnchorAt(TemplateClientSize());
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
        m_tabs->Page(page).AnchorAt(m_tabs->size() - overhead);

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

void CSorvaneDlg::LayoutMainWindow() {
    const int w = m_client->width();
    const int h = m_client->height();
    m_layout.Fit(m_client->size());
    m_line->setGeometry(-2, 0, w + 4, 2);
    m_grip->move(w - kGripInset, h - kGripInset);
    m_client->update();
}

}  // namespace sorvane
