// The main window's part of its placement: the window's move, size and
// state events go on to its WindowPlacement, the end of timer 0 brings
// the window to the front with the focus where it belongs, and a window with
// no stored place opens large enough to show its results.
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "results/result_list_view.h"
#include "ui/first_window.h"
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
    // The window manager's frame becomes known with a move, some time after
    // the first show: only then can the first window be fitted whole, if
    // nothing has placed, sized or maximized it meanwhile.
    if (m_firstWindowSize.isValid() && frameGeometry() != geometry()) {
        const bool untouched = size() == m_firstWindowSize && windowState() == Qt::WindowNoState;
        m_firstWindowSize = QSize();
        if (untouched)
            FitFirstWindow();
    }
}

void CSorvaneDlg::PlaceFirstWindow() {
    FitFirstWindow();
    if (frameGeometry() == geometry())
        m_firstWindowSize = size();
}

void CSorvaneDlg::FitFirstWindow() {
    // Each row more than the smallest size shows is one row height more.
    const int extra =
        m_list->HeightForRows(kRowsAtFirstStart) - m_list->HeightForRows(kRowsAtMinimum);
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect placed = FirstWindowRect(minimumSize(), extra, frame,
                                         shown != nullptr ? shown->availableGeometry() : QRect());
    // Sized and moved as the user would: the placement takes the result as
    // the normal rectangle.
    resize(placed.size().shrunkBy(frame));
    move(placed.topLeft());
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
