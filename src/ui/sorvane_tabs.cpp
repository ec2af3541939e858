#include "ui/sorvane_tabs.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "ui/date_size_page.h"
#include "ui/dialog_units.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"

namespace sorvane {

CSorvaneTabs::CSorvaneTabs(QWidget* parent) : QTabWidget(parent) {}

void CSorvaneTabs::InitPages(const DialogUnits& units, PlatformServices& services,
                             std::function<QString()> browseTitle) {
    m_search = new CSearch(units, services, std::move(browseTitle));
    m_dateSize = new CDateSize(units);
    m_searchInFiles = new CSearchInFiles(units);
    addTab(m_search, QStringLiteral("Search"));
    addTab(m_dateSize, QStringLiteral("Date/Size"));
    addTab(m_searchInFiles, QStringLiteral("Search In Files"));
    setCurrentIndex(0);
    // The bar reports the press before it switches: switching here first
    // lets the new page take the focus; a press on the current tab does
    // nothing at all.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index != currentIndex())
            SelectPage(index);
    });
}

void CSorvaneTabs::SelectPage(int index) {
    if (index < 0 || index >= kPageCount)
        return;
    setCurrentIndex(index);
    Page(index).FocusFirstControl();
}

void CSorvaneTabs::ReadInto(SearchOptions& options) const {
    for (int page = 0; page < kPageCount; ++page)
        Page(page).ReadInto(options);
}

void CSorvaneTabs::Apply(const SearchOptions& options) {
    for (int page = 0; page < kPageCount; ++page)
        Page(page).Apply(options);
}

void CSorvaneTabs::ResetControls() {
    for (int page = 0; page < kPageCount; ++page)
        Page(page).ResetControls();
}

void CSorvaneTabs::LockForRun(bool running) {
    for (int page = 0; page < kPageCount; ++page)
        Page(page).LockForRun(running);
}

void CSorvaneTabs::ApplyTexts(const std::function<QString(int)>& text) {
    for (int page = 0; page < kPageCount; ++page)
        Page(page).ApplyTexts(text);
}

OptionPage& CSorvaneTabs::Page(int index) const {
    switch (index) {
        case 1:
            return *m_dateSize;
        case 2:
            return *m_searchInFiles;
        default:
            return *m_search;
    }
}

QSize CSorvaneTabs::DisplayOverhead() const {
    // The area the widget gives its pages, worked out as the widget itself
    // does it; it is known before the widget is first shown.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect pages = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    return size() - pages.size();
}

}  // namespace sorvane
