// The main window's layout: offsets measured once on the template-sized
// client area, then every control placed from the current client size, so
// that the right-hand controls keep their distance to the right edge and
// the list and tab control grow by exactly the window's growth.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "results/result_list_view.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// The grip picture stands this far inside the bottom-right corner.
constexpr int kGripInset = 10;

}  // namespace

void CSorvaneDlg::RecordAnchorOffsets(QSize clientSize) {
    const int w = clientSize.width();
    const int h = clientSize.height();
    m_anchors.searchRightGap = w - m_searchButton->x();
    m_anchors.searchTop = m_searchButton->y();
    m_anchors.listWidthSlack = w - m_list->width();
    m_anchors.listHeightSlack = h - m_list->height();
    m_anchors.statusLeft = m_statusLine->x();
    m_anchors.statusBottomGap = h - m_statusLine->y();
    m_anchors.tabWidthSlack = w - m_tabs->width();
    m_anchors.tabHeight = m_tabs->height();
    m_anchors.lineHeight = m_foundValue->height();
    const QLabel* counters[6] = {m_foundValue,    m_foundCaption,    m_searchedCaption,
                                 m_selectedValue, m_selectedCaption, m_searchedValue};
    for (int i = 0; i < 6; ++i) {
        m_anchors.counterRightGap[i] = w - counters[i]->x();
        m_anchors.counterTop[i] = counters[i]->y();
    }
}

void CSorvaneDlg::LayoutMainWindow() {
    const int w = m_client->width();
    const int h = m_client->height();
    const AnchorOffsets& a = m_anchors;
    m_searchButton->move(w - a.searchRightGap, a.searchTop);
    m_list->resize(w - a.listWidthSlack, h - a.listHeightSlack);
    QLabel* counters[6] = {m_foundValue,    m_foundCaption,    m_searchedCaption,
                           m_selectedValue, m_selectedCaption, m_searchedValue};
    for (int i = 0; i < 6; ++i)
        counters[i]->move(w - a.counterRightGap[i], a.counterTop[i]);
    // The status line is exactly as wide as the list and as high as a
    // counter, whatever its template said.
    m_statusLine->setGeometry(a.statusLeft, h - a.statusBottomGap, w - a.listWidthSlack,
                              a.lineHeight);
    m_line->setGeometry(-2, 0, w + 4, 2);
    m_tabs->resize(w - a.tabWidthSlack, a.tabHeight);
    m_grip->move(w - kGripInset, h - kGripInset);
    m_client->update();
}

void CSorvaneDlg::ApplyMinimumSize() {
    // The minimum is an outer size; the frame, known once the window is
    // shown, is taken off to get the size Qt limits.
    const QSize minimum = kMinimumSize - (frameGeometry().size() - geometry().size());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}

void CSorvaneDlg::SetNormalRect(const QRect& outer) {
    const QSize frame = frameGeometry().size() - geometry().size();
    move(outer.topLeft());
    resize(outer.size() - frame);
    m_normalRect = outer;
    // Before the first show the frame counts as nothing; without a second
    // look the window would come back larger by its frame at every start.
    m_pendingOuterSize = frame.isNull() ? outer.size() : QSize();
}

void CSorvaneDlg::ApplyPendingOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!m_pendingOuterSize.isValid() || frame.isNull())
        return;
    const QSize outer = m_pendingOuterSize;
    m_pendingOuterSize = QSize();
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(outer - frame);
}

void CSorvaneDlg::UpdateWindowState() {
    const Qt::WindowStates state = windowState();
    int kind = 0;
    if (state & Qt::WindowMinimized)
        kind = 1;
    else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        kind = 2;
    if (!m_loading)
        m_showState = kind;
    if (kind == 0)
        m_normalRect = frameGeometry();
}

void CSorvaneDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The kind of size change comes with the state change itself; a plain
    // resize (the first show among them) only renews the normal rectangle,
    // so a maximized state read from the settings survives until timer 0.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_normalRect = frameGeometry();
    // The window's layout has already given the central widget its new size.
    LayoutMainWindow();
}

void CSorvaneDlg::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager's frame becomes known some time after the first
    // show, usually with a move.
    ApplyMinimumSize();
    ApplyPendingOuterSize();
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_normalRect.moveTopLeft(frameGeometry().topLeft());
}

void CSorvaneDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        UpdateWindowState();
}

void CSorvaneDlg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ApplyMinimumSize();
    ApplyPendingOuterSize();
}

}  // namespace sorvane
