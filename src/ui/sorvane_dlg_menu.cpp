// The main window's menus: the menu bar and the result list's context menu,
// both made from one table of commands, and what each command runs.
#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>

#include "results/item_actions.h"
#include "results/result_list_view.h"
#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "texts/text_ids.h"
#include "ui/about_box.h"
#include "ui/menus.h"
#include "ui/sorvane_dlg.h"

namespace sorvane {

std::span<const MenuTitle> CSorvaneDlg::Menus() {
    static constexpr MenuTitle kMenus[] = {
        {MenuId::File, MenuId::Bar, ids::kTextMenuFile},
        {MenuId::Options, MenuId::Bar, ids::kTextMenuOptions},
        // The Language submenu keeps its English words in every language.
        {MenuId::Language, MenuId::Options, 0, "Language"},
        {MenuId::Help, MenuId::Bar, ids::kTextMenuHelp},
        // The columns to sort the result list by, as their header clicks do.
        {MenuId::SortBy, MenuId::Context, ids::kTextSortBy},
    };
    return kMenus;
}

std::span<const MenuCommand> CSorvaneDlg::MenuCommands() {
    using enum MenuId;
    static constexpr MenuCommand kCommands[] = {
        {File, ids::kCmdLoadSettings, ids::kTextLoadSettings,
         [](CSorvaneDlg& w, bool) { w.LoadSearchFile(); }},
        {File, ids::kCmdSaveSettings, ids::kTextSaveSettings,
         [](CSorvaneDlg& w, bool) { w.SaveSearchFile(); }},
        {File,
         ids::kCmdExportResults,
         ids::kTextExportResults,
         [](CSorvaneDlg& w, bool) { w.ExportResults(); },
         {},
         [](const CSorvaneDlg& w) { return w.CanExportResults(); }},
        {File},
        {File, ids::kCmdExit, ids::kTextExit, [](CSorvaneDlg& w, bool) { w.close(); }},
        {Language, ids::kCmdGerman, 0, nullptr, kLanguageGerman},
        {Language, ids::kCmdEnglish, 0, nullptr, kLanguageEnglish},
        {Language, ids::kCmdJapanese, 0, nullptr, kLanguageJapanese},
        {Options},
        {Options, ids::kCmdClearHistory, ids::kTextClearHistory,
         [](CSorvaneDlg& w, bool) { w.ClearHistory(); }},
        {Help, ids::kCmdAbout, ids::kTextAbout,
         [](CSorvaneDlg& w, bool) { ShowAbout(&w, w.m_services, w.m_languageName); }},
        {Help},
        {Help, ids::kCmdExamples, ids::kTextExamples,
         [](CSorvaneDlg& w, bool) { w.ShowExamples(); }},
        // The result list's context menu, for the selected rows.
        {Context, ids::kCmdOpen, ids::kTextOpen, [](CSorvaneDlg& w, bool) { w.OpenSelected(); }},
        {Context, ids::kCmdCopy, ids::kTextCopy,
         [](CSorvaneDlg& w, bool) { w.Actions().CopySelected(); }},
        {Context},
        {Context, ids::kCmdDelete, ids::kTextDelete,
         [](CSorvaneDlg& w, bool shift) { w.Actions().DeleteSelected(w.m_languageName, shift); }},
        {Context, ids::kCmdShowFolder, ids::kTextOpenFolder,
         [](CSorvaneDlg& w, bool) { w.Actions().ShowFolder(); }},
        {Context},
        {Context, ids::kCmdProperties, ids::kTextProperties,
         [](CSorvaneDlg& w, bool) { w.Actions().ShowProperties(w.m_languageName); }},
    };
    return kCommands;
}

void CSorvaneDlg::CreateMenu() {
    m_menu = new MainMenu(*menuBar(), Menus(), MenuCommands(), this);
    // The menu bar reports no Shift state, so its commands run with false; only the Delete row of
    // the context menu reads that flag.
    connect(m_menu, &MainMenu::Command, this, [this](int command) {
        if (const MenuCommand* row = FindCommand(command))
            RunCommand(*row, false);
    });
    connect(m_menu, &MainMenu::AboutToShow, this, &CSorvaneDlg::RefreshMenus);
}

// The result points into the static table and stays valid; it is null for an unknown id. Id 0 is
// refused so that it cannot match a row without a command.
const MenuCommand* CSorvaneDlg::FindCommand(int command) {
    for (const MenuCommand& row : MenuCommands())
        if (row.command == command && command != 0)
            return &row;
    return nullptr;
}

// The language is tested first because language rows have no function to call.
void CSorvaneDlg::RunCommand(const MenuCommand& command, bool shift) {
    if (!command.language.empty())
        ChooseLanguage(command.language);
    else
        command.run(*this, shift);
}

// Only Context rows run from here: kCmdExit, for example, is found in the table but ignored
// because its menu is File. Id 0, from a menu closed without a choice, finds no row.
void CSorvaneDlg::RunListCommand(int command, bool shift) {
    if (const MenuCommand* row = FindCommand(command);
        row != nullptr && row->menu == MenuId::Context)
        RunCommand(*row, shift);
}

void CSorvaneDlg::RefreshMenus() {
    m_menu->Relabel([this](int textId) { return KeptText(textId); }, m_languageName);
    RefreshMenuStates();
}

void CSorvaneDlg::RefreshMenuStates() {
    for (const MenuCommand& row : MenuCommands())
        if (QAction* action = m_menu->Action(row.command); action != nullptr && row.enabled)
            action->setEnabled(row.enabled(*this));
}

void CSorvaneDlg::ShowContextMenu(QPoint globalPos) {
    RefreshCounters();
    if (m_list->SelectedRowCount() == 0)
        return;
    // Made anew for each right click with the texts of the current language,
    // and the sort its header shows. Parented to the window, so that a screen
    // reader finds it there while it is open.
    const QHeaderView& header = *m_list->header();
    const SortChoices sort{ids::kColumnTitles, header.sortIndicatorSection(),
                           header.sortIndicatorOrder() == Qt::AscendingOrder};
    const std::unique_ptr<QMenu> menu = MakeContextMenu(
        Menus(), MenuCommands(), [this](int textId) { return KeptText(textId); }, m_languageName,
        sort, this);
    int chosen = 0;
    int sortColumn = -1;
    connect(menu.get(), &QMenu::triggered, this, [&](QAction* action) {
        if (action->data().isValid())
            sortColumn = action->data().toInt();
        else
            chosen = action->objectName().toInt();
    });
    menu->exec(globalPos);
    // The choice runs once the menu has gone, a command with the Shift state
    // of the click that chose it.
    if (sortColumn >= 0)
        SortByColumn(sortColumn);
    else
        RunListCommand(chosen, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

}  // namespace sorvane
