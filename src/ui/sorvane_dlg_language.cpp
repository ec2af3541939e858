// Choosing the language and putting its texts on the main window: its
// controls, the option pages and the menus (from their tables), the tabs,
// the column titles; and keeping the texts other parts show later.
#include <QLabel>
#include <QLineEdit>

#include "platform/shell/platform_services.h"
#include "results/result_list_view.h"
#include "results/result_model.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui/menus.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// Texts kept for the search's status line and button, and the question
// before opening several files.
constexpr int kKeptForSearch[] = {ids::kTextSearchInProgress, ids::kTextReady,
                                  ids::kTextSearchButton,     ids::kTextCancel,
                                  ids::kTextExecuteFiles,     ids::kTextNotSearched};

// Tab titles, tabs 0 to 2.
constexpr int kTabTitles[] = {ids::kTextTabSearch, ids::kTextTabDateSize, ids::kTextSearchContent};

}  // namespace

void CSorvaneDlg::ChooseLanguage(std::string_view languageName) {
    m_languageName = std::string(languageName);
    ApplyLanguage();
}

void CSorvaneDlg::ApplyLanguage() {
    const std::string language = m_languageName;
    const auto text = [&language](int id) {
        return QString::fromStdString(LoadLanguageString(language, id));
    };
    const auto keep = [this, &text](int id) { return m_keptTexts[id] = text(id); };

    // Hidden while relabelling, so the changes are not seen one by one.
    const bool wasVisible = isVisible();
    const bool loading = m_placement->IsLoading();
    // Hidden before the window manager has restored it, the window would
    // come back maximized: it is relabelled once the restore is done.
    if (wasVisible && !loading && m_placement->RestoreUnderWay()) {
        m_placement->AfterRestore([this] { ApplyLanguage(); });
        return;
    }
    if (wasVisible && !loading)
        hide();

    // The titles are kept for the context menu's Sort by.
    for (int column = 0; column < kColumnCount; ++column)
        m_model->SetColumnTitle(column, keep(ids::kColumnTitles[column]).toStdString());
    for (int id : kKeptForSearch)
        keep(id);
    m_search->ApplyTexts();

    // The pages' texts are kept too: Browse's is the folder chooser's title.
    m_tabs->ApplyTexts(keep);
    m_statusLine->setAccessibleName(text(ids::kTextStatusLineName));
    m_list->setAccessibleName(text(ids::kTextResultListName));
    m_foundCaption->setText(text(ids::kTextFound));
    m_searchedCaption->setText(text(ids::kTextSearched));
    m_selectedCaption->setText(text(ids::kTextSelected));
    for (int tab = 0; tab < CSorvaneTabs::kPageCount; ++tab)
        m_tabs->setTabText(tab, text(kTabTitles[tab]));

    // The menus' texts are kept for the menus made or opened later.
    for (const MenuTitle& menu : Menus())
        if (menu.text != 0)
            keep(menu.text);
    for (const MenuCommand& command : MenuCommands())
        if (command.text != 0)
            keep(command.text);
    // Qt's own dialogs and buttons, and the reasons the desktop services
    // give, speak the same language as the window.
    m_qtTranslations.Apply(m_languageName);
    m_services.SetLanguage(m_languageName);
    RefreshMenus();
    setWindowTitle(QStringLiteral("Sorvane"));

    if (wasVisible && !loading) {
        // A maximized window comes back maximized through timer 0.
        if (m_placement->ShowState() == WindowShowState::Maximized)
            StartTimer0();
        else
            showNormal();
    }
}

QString CSorvaneDlg::KeptText(int textId) const {
    const auto it = m_keptTexts.find(textId);
    return it == m_keptTexts.end() ? QString() : it->second;
}

}  // namespace sorvane
