#include "ui/sorvane_tabs.h"

#include <QTabBar>

#include "texts/resource_ids.h"
#include "ui/control_placement.h"
#include "ui/date_size_page.h"
#include "ui/dialog_units.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"

namespace sorvane {

CSorvaneTabs::CSorvaneTabs(const DialogUnits& units, QWidget* parent) : QTabWidget(parent) {
    PlaceControl(this, ids::kTabControl, units.ToPixels(7, 7, 344, 107));
}

void CSorvaneTabs::InitPages(const DialogUnits& units, PlatformServices& services,
                             std::function<QString()> browseTitle) {
    m_search = new CSearch(units, *this, services, std::move(browseTitle));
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

}  // namespace sorvane
