// The main window's part of its placement: the window's move, size and
// state events go on to its WindowPlacement, and the end of timer 0 brings
// the window to the front with the focus where it belongs.
#include <QResizeEvent>

#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::ConnectPlacement() {
    m_placement = new WindowPlacement(*this);
    connect(m_placement, &WindowPlacement::Timer0Done, this, [this] {
        activateWindow();
        FocusWindow();
    });
}

void CSorvaneDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_placement->OnResized();
    // The window's layout has already given the central widget its new size.
    LayoutMainWindow();
}

void CSorvaneDlg::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    m_placement->OnMoved();
}

void CSorvaneDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_placement->OnStateChanged();
}

void CSorvaneDlg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    m_placement->OnShown();
}

}  // namespace sorvane
