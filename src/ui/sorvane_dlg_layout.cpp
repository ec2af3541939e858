// The main window's layout: the template grown to hold every text, offsets
// measured once on the template-sized client area, then every control
// placed from the current client size, so that the right-hand controls keep
// their distance to the right edge and the list and tab control grow by
// exactly the window's growth.
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>

#include <QTimer>
#include <algorithm>
#include <array>

#include "results/result_list_view.h"
#include "ui/option_page.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// The grip picture stands this far inside the bottom-right corner.
constexpr int kGripInset = 10;

// The status line as the layout keeps it: as high as a counter (8 units),
// not as its template (12 units).
constexpr QRect kStatusLineRect(7, 261, 400, 8);
constexpr QRect kTabControlRect(7, 7, 344, 107);

// Dialog base units of the template's own font (8 points at 96 dots per
// inch), at which the minimum size is 590 by 350 pixels.
constexpr int kTemplateBaseWidth = 6;
constexpr int kTemplateBaseHeight = 13;

// The list shows its header and at least this many rows at the smallest
// window size.
constexpr int kRowsAtMinimum = 3;

constexpr const char* kLanguages[] = {"English", "German", "Japanese"};

int ScaledUp(int pixels, int base, int templateBase) {
    return std::max(pixels, (pixels * base + templateBase / 2) / templateBase);
}

bool IsRestored(Qt::WindowStates state) {
    return !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Under X11 the window manager draws the frame and reports it some time
// after the window is shown; elsewhere the frame is known at once.
bool FrameComesLater() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

void CSorvaneDlg::FitTemplateToTexts() {
    // Every language's texts are put on the controls in turn and measured in
    // the font in use, so the layout holds the widest of them and does not
    // change when the language does.
    const std::string chosen = m_languageName;
    std::array<int, 7> titleWidths{};
    int tabRowWidth = 0;
    int lineHeight = 0;
    QLabel* counters[6] = {m_foundCaption,  m_foundValue,      m_selectedCaption,
                           m_selectedValue, m_searchedCaption, m_searchedValue};
    for (const char* language : kLanguages) {
        m_languageName = language;
        ApplyLanguage();
        m_layout.MeasureTexts();
        for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
            m_tabs->Page(page).MeasureTexts();
        tabRowWidth = std::max(tabRowWidth, m_tabs->tabBar()->sizeHint().width());
        for (int column = 0; column < 7; ++column)
            titleWidths[column] =
                std::max(titleWidths[column], m_list->header()->sectionSizeHint(column));
        lineHeight = std::max(lineHeight, TextRoom(*m_statusLine).height());
        for (const QLabel* counter : counters)
            lineHeight = std::max(lineHeight, TextRoom(*counter).height());
    }
    m_languageName = chosen;

    // The tab control holds the largest page and its whole row of tabs.
    QSize pages;
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page) {
        m_tabs->Page(page).Grow();
        pages = pages.expandedTo(m_tabs->Page(page).TemplateSize());
    }
    const QSize overhead = m_tabs->DisplayOverhead();
    m_layout.Require(kTabControlRect, (pages + overhead).expandedTo(QSize(tabRowWidth, 0)));
    // The status line and the counters share one line height.
    m_layout.Require(kStatusLineRect, QSize(0, lineHeight));
    for (const QRect& counter : kCounterRects)
        m_layout.Require(counter, QSize(0, lineHeight));
    m_layout.Grow();
    m_tabs->SearchPage().AnchorToRightEdge();

    std::array<int, 7> fitted{};
    for (int column = 0; column < 7; ++column)
        fitted[column] = std::max(kDefaultColumnWidths[column], titleWidths[column]);
    m_list->SetDefaultColumnWidths(kDefaultColumnWidths, fitted);

    // The smallest client area: the tab control as narrow as its pages and
    // its row of tabs allow with every control and caption whole, and the
    // list with its header and three rows.
    const QSize client = TemplateClientSize();
    int shrink = m_tabs->width() - tabRowWidth;
    const int pageWidth = m_tabs->width() - overhead.width();
    for (int page = 0; page < CSorvaneTabs::kPageCount; ++page)
        shrink = std::min(shrink, pageWidth - m_tabs->Page(page).NarrowestWidth());
    m_minimumClient =
        QSize(client.width() - std::max(shrink, 0),
              client.height() - m_list->height() + m_list->HeightForRows(kRowsAtMinimum));
}

QSize CSorvaneDlg::MinimumOuterSize() const {
    return minimumSize() + (frameGeometry().size() - geometry().size());
}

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
    m_anchors.lineHeight =
        std::max(m_foundValue->height(), m_layout.ToPixels(kStatusLineRect).height());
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
    // 590 by 350 pixels at the template's font, larger by the dialog units
    // of a larger font and by what the texts made the template grow. It is
    // an outer size; the frame, known once the window is shown, is taken off
    // to get the size Qt limits.
    const QSize grown = TemplateClientSize() - QSize(m_units.X(414), m_units.Y(274));
    const QSize scaled(
        ScaledUp(kMinimumSize.width(), m_units.BaseWidth(), kTemplateBaseWidth) + grown.width(),
        ScaledUp(kMinimumSize.height(), m_units.BaseHeight(), kTemplateBaseHeight) +
            grown.height());
    const int menuHeight = menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0;
    const QSize minimum = (scaled - (frameGeometry().size() - geometry().size()))
                              .expandedTo(m_minimumClient + QSize(0, menuHeight));
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}

void CSorvaneDlg::PlaceWindow(const QRect& kept, const QRect& shown) {
    m_normalRect = kept;
    m_placedAgain = false;
    PlaceRestored(shown);
}

QMargins CSorvaneDlg::FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void CSorvaneDlg::PlaceRestored(const QRect& outer) {
    m_restoreRect = outer;
    // Set first: a shown window reports the move and the resize at once.
    m_placedFrame = outer;
    m_settleTimer.start();
    if (m_restoredFrame) {
        // The inner rectangle within the restored window's own frame: the
        // frame Qt knows at this moment may still be the maximized one.
        setGeometry(outer.marginsRemoved(*m_restoredFrame));
        m_pendingOuterSize = QSize();
    } else {
        const QMargins frame = FrameMargins();
        move(outer.topLeft());
        resize(outer.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
        // Before the first show the frame counts as nothing; without a
        // second look the window would come back larger by its frame at
        // every start.
        m_pendingOuterSize = frame.isNull() ? outer.size() : QSize();
    }
    // The size the window can take (the minimum size applies at once).
    m_placedFrame = QRect(outer.topLeft(), frameGeometry().size());
    if (m_restoredFrame)
        m_placedFrame->setSize(size().grownBy(*m_restoredFrame));
    if (PlacementDone()) {
        m_placedFrame.reset();
        m_settleTimer.stop();
    }
}

QRect CSorvaneDlg::RestoredOuterRect() const {
    return m_restoredFrame ? geometry().marginsAdded(*m_restoredFrame) : frameGeometry();
}

void CSorvaneDlg::GiveUpPlacement() {
    const std::optional<QRect> placed = m_placedFrame;
    m_placedFrame.reset();
    if (!placed || !IsRestored(windowState()))
        return;
    // By now the frame Qt knows is the restored window's own; the one taken
    // earlier may have been the maximized window's, reported late.
    if (frameGeometry() != geometry())
        m_restoredFrame = FrameMargins();
    if (RestoredOuterRect() != *placed && !m_placedAgain) {
        m_placedAgain = true;
        PlaceRestored(*placed);
        return;
    }
    // Where the window manager left the window counts as placed by us.
    m_restoreRect = RestoredOuterRect();
}

bool CSorvaneDlg::PlacementDone() const {
    if (!m_placedFrame || !IsRestored(windowState()))
        return false;
    // Right after a restore Qt may still count the maximized window's frame,
    // so without the restored window's own frame known the placement cannot
    // be judged: it waits for the settling time.
    if (FrameComesLater() && !m_restoredFrame)
        return false;
    const QRect frame = frameGeometry();
    return (frame != geometry() || !FrameComesLater()) && frame == *m_placedFrame;
}

void CSorvaneDlg::NoteRestoredGeometry() {
    if (!IsRestored(windowState()))
        return;
    if (m_placedFrame) {
        // The window manager's steps towards a placement of ours (restoring
        // from maximized reports the maximized frame and positions off by
        // it): the normal rectangle stays as it was.
        if (!PlacementDone())
            return;
        m_placedFrame.reset();
        m_settleTimer.stop();
        return;
    }
    const QRect frame = frameGeometry();
    if (!m_restoredFrame && frame != geometry())
        m_restoredFrame = FrameMargins();
    const QRect outer = RestoredOuterRect();
    // A report that changes nothing is no move of the user's: it keeps a
    // stored place off the screens.
    if (outer == m_restoreRect)
        return;
    m_normalRect = outer;
    m_restoreRect = outer;
}

void CSorvaneDlg::ApplyPendingOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!m_pendingOuterSize.isValid() || frame.isNull())
        return;
    const QSize outer = m_pendingOuterSize;
    m_pendingOuterSize = QSize();
    if (IsRestored(windowState())) {
        m_restoredFrame = FrameMargins();
        resize(outer - frame);
        if (m_placedFrame)
            m_placedFrame = QRect(m_placedFrame->topLeft(), size() + frame);
    }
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
    if (kind == 2)
        m_maximizeAsked.invalidate();
    // Reported between our request to maximize and the window manager's
    // carrying it out: the state from before, not a restore by the user.
    const bool maximizing =
        m_maximizeAsked.isValid() && !m_maximizeAsked.hasExpired(kSettleMilliseconds);
    const bool restoredFromMaximized = kind == 0 && m_windowKind == 2 && !maximizing;
    m_windowKind = kind;
    // The window manager may answer the request with the state from before
    // and drop it (openbox does while it places the window): asked again.
    if (kind == 0 && maximizing) {
        m_maximizeAsked.invalidate();
        QTimer::singleShot(0, this, [this] {
            if (m_timer0Maximizes && !isMaximized())
                showMaximized();
        });
    }
    // The window manager restores a maximized window to a rectangle of its
    // own keeping, which need not be ours (it may have been taken before the
    // frame was known); the restored window stands at its normal place.
    if (restoredFromMaximized && m_restoreRect.isValid()) {
        m_placedAgain = false;
        PlaceRestored(m_restoreRect);
    }
}

void CSorvaneDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The kind of size change comes with the state change itself; a plain
    // resize (the first show among them) only renews the normal rectangle,
    // so a maximized state read from the settings survives until timer 0.
    NoteRestoredGeometry();
    // The window's layout has already given the central widget its new size.
    LayoutMainWindow();
}

void CSorvaneDlg::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager's frame becomes known some time after the first
    // show, usually with a move.
    ApplyMinimumSize();
    ApplyPendingOuterSize();
    NoteRestoredGeometry();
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
