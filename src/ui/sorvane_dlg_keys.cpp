// Keys the main window sees before the focused control: Enter and Escape
// from anywhere in the window (the option pages pass only these two on),
// other keys only from the window's own controls.
#include <QApplication>
#include <QKeyEvent>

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

}  // namespace sorvane
