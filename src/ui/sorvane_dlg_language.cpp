// Putting the texts of the current language on the main window, its pages
// and the result list, and keeping the texts other parts show later.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <utility>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui/date_size_page.h"
#include "ui/search_in_files_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// Column titles, columns 0 to 6.
constexpr int kColumnTitles[] = {ids::kTextColumnFile,       ids::kTextColumnDirectory,
                                 ids::kTextColumnSize,       ids::kTextColumnAttributes,
                                 ids::kTextColumnType,       ids::kTextColumnDateModified,
                                 ids::kTextColumnDateCreated};

// Texts kept for later use, in the order they are looked up.
constexpr int kKeptFirst[] = {ids::kTextSearchInProgress, ids::kTextReady,
                              ids::kTextSearchButton,     ids::kTextCancel,
                              ids::kTextExecuteFiles,     ids::kTextNotSearched};
constexpr int kKeptMenus[] = {ids::kTextMenuFile,   ids::kTextLoadSettings, ids::kTextSaveSettings,
                              ids::kTextExit,       ids::kTextMenuOptions,  ids::kTextOpen,
                              ids::kTextCopy,       ids::kTextDelete,       ids::kTextOpenFolder,
                              ids::kTextProperties, ids::kTextClearHistory, ids::kTextMenuHelp,
                              ids::kTextAbout,      ids::kTextExamples};

// Tab titles, tabs 0 to 2.
constexpr int kTabTitles[] = {ids::kTextTabSearch, ids::kTextTabDateSize, ids::kTextSearchContent};

}  // namespace

void CSorvaneDlg::ApplyLanguage() {
    const std::string language = m_languageName;
    const auto text = [&language](int id) {
        return QString::fromStdString(LoadLanguageString(language, id));
    };
    const auto keep = [this, &text](int id) { return m_keptTexts[id] = text(id); };

    // Hidden while relabelling, so the changes are not seen one by one.
    const bool wasVisible = isVisible();
    const bool loading = m_placement->IsLoading();
    if (wasVisible && !loading)
        hide();

    for (int column = 0; column < kColumnCount; ++column)
        m_model->SetColumnTitle(column, LoadLanguageString(language, kColumnTitles[column]));
    for (int id : kKeptFirst)
        keep(id);
    m_search->ApplyTexts();

    CSearch& search = m_tabs->SearchPage();
    search.LocationsLabel()->setText(text(ids::kTextSearchIn));
    search.PatternLabel()->setText(text(ids::kTextSearchFor));
    search.SearchForFolders()->setText(text(ids::kTextSearchForFolders));
    search.SearchOnlyFolders()->setText(text(ids::kTextSearchOnlyFolders));
    search.NoSubdirectory()->setText(text(ids::kTextNotInSubdirectory));
    search.MatchCase()->setText(text(ids::kTextMatchCase));
    search.SearchOnlyTitle()->setText(text(ids::kTextSearchOnlyTitle));

    CDateSize& dateSize = m_tabs->DateSizePage();
    dateSize.SearchForDate()->setText(text(ids::kTextSearchForDate));
    dateSize.TodayButton()->setText(text(ids::kTextToday));
    dateSize.SearchForSize()->setText(text(ids::kTextSearchForSize));
    dateSize.DateFromLabel()->setText(text(ids::kTextFrom));
    dateSize.DateToLabel()->setText(text(ids::kTextTo));
    dateSize.SizeFromLabel()->setText(text(ids::kTextFrom));
    dateSize.SizeToLabel()->setText(text(ids::kTextTo));

    CSearchInFiles& content = m_tabs->SearchInFilesPage();
    content.SearchContent()->setText(text(ids::kTextSearchContent));
    content.ContentMatchCase()->setText(text(ids::kTextMatchCase));
    ApplyAccessibleNames(text);

    search.BrowseButton()->setText(keep(ids::kTextBrowse));
    m_foundCaption->setText(text(ids::kTextFound));
    m_searchedCaption->setText(text(ids::kTextSearched));
    m_selectedCaption->setText(text(ids::kTextSelected));
    for (int id : kKeptMenus)
        keep(id);
    for (int tab = 0; tab < CSorvaneTabs::kPageCount; ++tab)
        m_tabs->setTabText(tab, text(kTabTitles[tab]));
    ApplyMenuTexts();
    setWindowTitle(QStringLiteral("Sorvane"));

    if (wasVisible && !loading) {
        // A maximized window comes back maximized through timer 0.
        if (m_placement->ShowState() == WindowPlacement::kMaximized)
            StartTimer0();
        else
            showNormal();
    }
}

void CSorvaneDlg::ApplyAccessibleNames(const std::function<QString(int)>& text) {
    // The labelled boxes are named by their labels (buddies); these controls
    // have no caption of their own, or one that does not say what they do.
    CSearch& search = m_tabs->SearchPage();
    for (const auto& [button, id] :
         {std::pair{search.AppendButton(), ids::kTextAppendLocationTip},
          std::pair{search.ClearResultsButton(), ids::kTextClearResultsTip}}) {
        button->setAccessibleName(text(id));
        button->setToolTip(text(id));
    }
    // The time beside each date is named as the date's label is; each bound
    // tells which filter it belongs to.
    CDateSize& dateSize = m_tabs->DateSizePage();
    dateSize.TimeFromPicker()->setAccessibleName(text(ids::kTextFrom));
    dateSize.TimeToPicker()->setAccessibleName(text(ids::kTextTo));
    for (QWidget* control : {static_cast<QWidget*>(dateSize.DateFromPicker()),
                             static_cast<QWidget*>(dateSize.TimeFromPicker()),
                             static_cast<QWidget*>(dateSize.DateToPicker()),
                             static_cast<QWidget*>(dateSize.TimeToPicker())})
        control->setAccessibleDescription(text(ids::kTextSearchForDate));
    for (QWidget* control :
         {static_cast<QWidget*>(dateSize.SizeFrom()),
          static_cast<QWidget*>(dateSize.SizeFromUnit()), static_cast<QWidget*>(dateSize.SizeTo()),
          static_cast<QWidget*>(dateSize.SizeToUnit())})
        control->setAccessibleDescription(text(ids::kTextSearchForSize));
    dateSize.SizeFromUnit()->setAccessibleName(text(ids::kTextSizeUnitName));
    dateSize.SizeToUnit()->setAccessibleName(text(ids::kTextSizeUnitName));
    // The content box is introduced by the check box in front of it.
    m_tabs->SearchInFilesPage().ContentBox()->setAccessibleName(text(ids::kTextSearchContent));
    m_statusLine->setAccessibleName(text(ids::kTextStatusLineName));
    m_list->setAccessibleName(text(ids::kTextResultListName));
}

QString CSorvaneDlg::KeptText(int textId) const {
    const auto it = m_keptTexts.find(textId);
    return it == m_keptTexts.end() ? QString() : it->second;
}

}  // namespace sorvane
