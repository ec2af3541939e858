#pragma once

#include <QTabWidget>

#include <functional>

#include "options/option_table.h"

namespace sorvane {

class CDateSize;
class CSearch;
class CSearchInFiles;
class OptionPage;
class PlatformServices;
class DialogUnits;
struct SearchOptions;

// The tab control (control 138) with the three option pages. Exactly one
// page is visible; a click on a tab other than the current one shows its
// page and gives it the keyboard focus, a click on the current tab changes
// nothing. Qt fits the pages into the tab's display area when it resizes.
class CSorvaneTabs : public QTabWidget {
    Q_OBJECT

public:
    static constexpr int kPageCount = kOptionPageCount;

    // Creates the tab control; the main window places it, the pages follow
    // with InitPages.
    explicit CSorvaneTabs(QWidget* parent);

    // Creates the three pages and inserts the tabs "Search", "Date/Size"
    // and "Search In Files"; page 0 is current.
    void InitPages(const DialogUnits& units, PlatformServices& services,
                   std::function<QString()> browseTitle);
    // Makes page `index` current and gives it the keyboard focus; an index
    // outside 0..2 is refused.
    void SelectPage(int index);

    CSearch& SearchPage() const { return *m_search; }
    CDateSize& DateSizePage() const { return *m_dateSize; }
    CSearchInFiles& SearchInFilesPage() const { return *m_searchInFiles; }
    OptionPage& Page(int index) const;

    // Reads every option control and the three box texts of the pages
    // into `options`: the one reading a search run and the store take.
    void ReadInto(SearchOptions& options) const;
    // Sets every option control of the three pages from `options` and lets
    // each page refresh its dependent controls; the box texts stay.
    void Apply(const SearchOptions& options);
    // Every page's controls back to their start; the box texts stay.
    void ResetControls();
    // Locks every page's options while a search runs (see OptionPage).
    void LockForRun(bool running);
    // Puts the texts `text` gives on every page's controls.
    void ApplyTexts(const std::function<QString(int)>& text);

    // How much larger the tab control is than the area its pages get: the
    // tab row and the frame, in this style and font.
    QSize DisplayOverhead() const;

private:
    CSearch* m_search = nullptr;
    CDateSize* m_dateSize = nullptr;
    CSearchInFiles* m_searchInFiles = nullptr;
};

}  // namespace sorvane
