// Keys the main window sees before the focused control: F1 in every window
// of the program, Enter and Escape from anywhere in the window (the option
// pages pass only these two on), the list's keys only from the window's own
// controls.
#include <QApplication>
#include <QKeyEvent>

#include "results/item_actions.h"
#include "results/result_list_view.h"
#include "ui/option_page.h"
#include "ui/sorvane_dlg.h"

namespace sorvane {
namespace {

bool InsidePage(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const OptionPage*>(widget) != nullptr)
            return true;
    }
    return false;
}

bool IsHelpKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_F1 &&
           (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

// Ctrl with a letter and no other modifier but Shift: the control
// characters 1 (Ctrl+A) and 3 (Ctrl+C) of the original keyboard handling.
bool IsControlLetter(const QKeyEvent& event, Qt::Key letter) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return event.key() == letter && (modifiers & Qt::ControlModifier) != 0 &&
           (modifiers & (Qt::AltModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

bool CSorvaneDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // F1 is the help key in every window of the program (the About box and
    // message boxes included); the Examples guard keeps it to one message.
    if (IsHelpKey(*static_cast<QKeyEvent*>(event))) {
        ShowExamples();
        return true;
    }
    // Popups (a drop-down list, a calendar) are windows of their own and
    // keep their keys. A key that its receiver ignores travels on to the
    // parents; only its first delivery counts.
    const QWidget* focus = QApplication::focusWidget();
    if (widget->window() != this || widget != (focus != nullptr ? focus : this))
        return QMainWindow::eventFilter(watched, event);
    // The menu bar has the keyboard only between a menu closed by Escape and
    // the next Escape or Enter: Escape hands the keyboard back to the control
    // that had it, Enter opens the highlighted menu.
    if (widget == menuWidget())
        return QMainWindow::eventFilter(watched, event);
    return PreTranslateKey(*static_cast<QKeyEvent*>(event), InsidePage(widget));
}

bool CSorvaneDlg::PreTranslateKey(QKeyEvent& event, bool fromPage) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!fromPage && m_list->hasFocus() && m_list->SelectedRowCount() > 0) {
                OpenSelected();
            } else {
                FocusWindow();
                m_search->StartOrStop();
            }
            return true;
        case Qt::Key_Escape:
            // Escape never closes the window.
            m_search->Stop();
            return true;
        default:
            return !fromPage && HandleWindowKey(event);
    }
}

bool CSorvaneDlg::HandleWindowKey(QKeyEvent& event) {
    if (event.key() == Qt::Key_Delete) {
        // Elsewhere Delete is the focused control's own key.
        if (!m_list->hasFocus())
            return false;
        Actions().DeleteSelected(m_languageName, (event.modifiers() & Qt::ShiftModifier) != 0);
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
