// The main window's part of the result list: sorting by a header click, the
// item actions, the context menu and the list's keys.
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include "results/item_actions.h"
#include "results/list_context_menu.h"
#include "results/result_list_view.h"
#include "texts/resource_ids.h"
#include "texts/text_ids.h"
#include "ui/sorvane_dlg.h"

namespace sorvane {
namespace {

bool ShiftHeld(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier) != 0;
}

// Ctrl with a letter and no other modifier but Shift: the control
// characters 1 (Ctrl+A) and 3 (Ctrl+C) of the original keyboard handling.
bool IsControlLetter(const QKeyEvent& event, Qt::Key letter) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return event.key() == letter && (modifiers & Qt::ControlModifier) != 0 &&
           (modifiers & (Qt::AltModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

void CSorvaneDlg::ConnectResultList() {
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column); });
    connect(m_list, &ResultListView::LeftClicked, this, [this] { RefreshCounters(); });
    connect(m_list, &ResultListView::RightClicked, this,
            [this](QPoint globalPos) { ShowContextMenu(globalPos); });
    connect(m_list, &ResultListView::RowDoubleClicked, this,
            [this](int row) { Actions().OpenRow(row); });
    connect(m_list, &ResultListView::DragRequested, this, [this] { Actions().DragSelected(); });
}

ItemActions CSorvaneDlg::Actions() {
    return ItemActions(*m_list, m_services, this);
}

void CSorvaneDlg::SortByColumn(int column) {
    m_sort.SortByColumn(*m_list, column);
}

void CSorvaneDlg::ResetSort() {
    // Called at each search start, where the run takes the language of this
    // moment for its date texts: sorting reads them in that language's layout.
    m_sort.Reset(*m_list->header(), m_languageName);
}

void CSorvaneDlg::OpenSelected() {
    Actions().OpenSelected(KeptText(ids::kTextExecuteFiles));
}

void CSorvaneDlg::RunListCommand(int command, bool shift) {
    switch (command) {
        case ids::kCmdOpen:
            OpenSelected();
            break;
        case ids::kCmdCopy:
            Actions().CopySelected();
            break;
        case ids::kCmdDelete:
            Actions().DeleteSelected(m_languageName, shift);
            break;
        case ids::kCmdShowFolder:
            Actions().ShowFolder();
            break;
        case ids::kCmdProperties:
            Actions().ShowProperties();
            break;
        default:
            break;
    }
}

void CSorvaneDlg::ShowContextMenu(QPoint globalPos) {
    RefreshCounters();
    if (m_list->SelectedRowCount() == 0)
        return;
    // Made anew for each right click with the texts of the current language.
    const std::unique_ptr<QMenu> menu =
        MakeListContextMenu([this](int textId) { return KeptText(textId); }, this);
    int chosen = 0;
    for (QAction* action : menu->actions())
        connect(action, &QAction::triggered, this,
                [&chosen, action] { chosen = action->objectName().toInt(); });
    menu->exec(globalPos);
    // The command runs once the menu has gone, with the Shift state of the
    // click that chose it.
    RunListCommand(chosen, ShiftHeld(QGuiApplication::keyboardModifiers()));
}

bool CSorvaneDlg::HandleWindowKey(QKeyEvent& event) {
    if (event.key() == Qt::Key_Delete) {
        // Elsewhere Delete is the focused control's own key.
        if (!m_list->hasFocus())
            return false;
        Actions().DeleteSelected(m_languageName, ShiftHeld(event.modifiers()));
        return true;
    }
    if (IsControlLetter(event, Qt::Key_A)) {
        // Every row selected; the current row stays where it is.
        m_list->selectAll();
        RefreshCounters();
        return true;
    }
    if (IsControlLetter(event, Qt::Key_C)) {
        Actions().CopySelected();
        // Passed on: a focused line with selected text copies that instead.
        return false;
    }
    return false;
}

}  // namespace sorvane
