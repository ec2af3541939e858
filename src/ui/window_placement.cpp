// The main window's place on the screen. A window manager carries out a
// placement some time after it is asked for, reports the steps on the way
// (restoring from maximized reports the maximized frame and positions off by
// it) and draws the frame only after the first show; the normal rectangle
// must come out of all this as the user left it.
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <utility>

#include "ui/dialog_templates.h"

namespace sorvane {
namespace {

int ScaledUp(int pixels, int base, int templateBase) {
    return std::max(pixels, (pixels * base + templateBase / 2) / templateBase);
}

bool IsRestored(Qt::WindowStates state) {
    return !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

WindowShowState ShowKind(Qt::WindowStates state) {
    if (state & Qt::WindowMinimized)
        return WindowShowState::Minimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return WindowShowState::Maximized;
    return WindowShowState::Restored;
}

// Under X11 the window manager draws the frame and reports it some time
// after the window is shown; elsewhere the frame is known at once.
bool FrameComesLater() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Under Wayland the compositor alone places windows: a client neither
// moves itself nor learns where it stands.
bool PlacedByCompositor() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

WindowPlacement::WindowPlacement(QMainWindow& window) : QObject(&window), m_window(window) {
    m_timer0.setSingleShot(true);
    m_timer0.setInterval(0);
    connect(&m_timer0, &QTimer::timeout, this, &WindowPlacement::OnTimer0);
    // A window manager that never reports the placement it was asked for
    // leaves the window where it put it: from then on that is the user's.
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(kSettleMilliseconds);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        GiveUpPlacement();
        NoteSettling();
    });
    m_answerWait.setSingleShot(true);
    m_answerWait.setInterval(kSettleMilliseconds);
    connect(&m_answerWait, &QTimer::timeout, this, &WindowPlacement::NoteSettling);
    m_restoreWait.setSingleShot(true);
    m_restoreWait.setInterval(kSettleMilliseconds);
    connect(&m_restoreWait, &QTimer::timeout, this, [this] {
        PlaceDeferred();
        NoteSettling();
    });
}

QSize WindowPlacement::ScaledMinimumSize(int baseWidth, int baseHeight, QSize templateGrowth) {
    return {ScaledUp(kMinimumSize.width(), baseWidth, kMainWindowTemplate.baseWidth) +
                templateGrowth.width(),
            ScaledUp(kMinimumSize.height(), baseHeight, kMainWindowTemplate.baseHeight) +
                templateGrowth.height()};
}

void WindowPlacement::SetMinimumSizes(QSize outer, QSize client) {
    m_minimumOuter = outer;
    m_minimumClient = client;
    ApplyMinimumSize();
}

QSize WindowPlacement::MinimumOuterSize() const {
    return m_window.minimumSize() + (m_window.frameGeometry().size() - m_window.geometry().size());
}

void WindowPlacement::ApplyMinimumSize() {
    // An outer size; the frame, known once the window is shown, is taken off
    // to get the size Qt limits. The client size holds the menu bar too.
    const QWidget* menu = m_window.menuWidget();
    const int menuHeight = menu != nullptr ? menu->sizeHint().height() : 0;
    const QSize minimum =
        (m_minimumOuter - (m_window.frameGeometry().size() - m_window.geometry().size()))
            .expandedTo(m_minimumClient + QSize(0, menuHeight));
    if (m_window.minimumSize() != minimum)
        m_window.setMinimumSize(minimum);
}

void WindowPlacement::StartTimer0() {
    m_timer0Maximizes = m_showState == WindowShowState::Maximized;
    m_timer0.start();
    NoteSettling();
}

bool WindowPlacement::IsSettled() const {
    return !m_placedFrame && !m_deferredPlacement && !m_timer0.isActive() &&
           !m_answerWait.isActive() && !m_restoring && !m_afterRestoreQueued &&
           !m_maximizeAgainQueued && !m_usersReportQueued;
}

void WindowPlacement::Restore() {
    if (!(m_window.windowState() & Qt::WindowMaximized))
        return;
    // Started first: Qt reports the state it sets at once, the window
    // manager's answer later.
    if (m_window.isVisible() && FrameComesLater()) {
        m_restoring = true;
        m_restoreWait.start();
    }
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMaximized);
    NoteSettling();
}

void WindowPlacement::AfterRestore(std::function<void()> then) {
    if (m_restoring || m_afterRestoreQueued)
        m_afterRestore = std::move(then);
    else if (then)
        then();
}

void WindowPlacement::EndRestore() {
    m_restoring = false;
    // Not from within the report of a step: the window's reports that came
    // with it are handled first.
    if (m_afterRestore && !std::exchange(m_afterRestoreQueued, true))
        QTimer::singleShot(0, this, [this] {
            m_afterRestoreQueued = false;
            if (std::function<void()> then = std::exchange(m_afterRestore, {}))
                then();
            NoteSettling();
        });
}

void WindowPlacement::NoteSettling() {
    // A restore has ended once the window manager has answered it (or the
    // settling time has passed) and has placed the restored window.
    if (m_restoring && !m_restoreWait.isActive() && !m_placedFrame && !m_deferredPlacement)
        EndRestore();
    if (!IsSettled())
        m_unsettled = true;
    else if (std::exchange(m_unsettled, false))
        emit Settled();
}

void WindowPlacement::OnTimer0() {
    // Maximized only once the window manager has restored the window and
    // placed it, or it would keep that placement's rectangle as its own.
    if (m_timer0Maximizes && (m_placedFrame || m_restoring)) {
        m_timer0.start(kPlacementPollMilliseconds);
        NoteSettling();
        return;
    }
    m_timer0.setInterval(0);
    if (m_timer0Maximizes) {
        // Only a shown window's report of the state is the window manager's
        // final answer: a hidden one is shown maximized, and the window
        // manager may undo that while it maps the window again.
        m_answerAwaited = m_window.isVisible();
        // Before Qt's own report of the state it asks for, which comes at once.
        m_answerWait.start();
        m_window.showMaximized();
        // After Qt's own report of the state it asked for.
        m_maximizeAsked.start();
    }
    emit Timer0Done();
    NoteSettling();
}

QRect WindowPlacement::RestoredRect() const {
    return m_restoreRect.isValid() ? m_restoreRect : m_window.frameGeometry();
}

QRect WindowPlacement::StoredRect() const {
    return PlacedByCompositor() ? QRect(m_keptTopLeft, m_normalRect.size()) : m_normalRect;
}

void WindowPlacement::PlaceWindow(const QRect& kept, const QRect& shown) {
    m_normalRect = kept;
    m_keptTopLeft = kept.topLeft();
    m_placedAgain = false;
    PlaceRestored(shown);
    NoteSettling();
}

QMargins WindowPlacement::FrameMargins() const {
    const QRect outer = m_window.frameGeometry();
    const QRect inner = m_window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void WindowPlacement::PlaceRestored(const QRect& outer) {
    m_restoreRect = outer;
    // The window manager restores the window to a rectangle of its own
    // keeping: asked for before it has answered the restore, the placement
    // could be carried out first and then undone.
    if (m_restoring && m_restoreWait.isActive()) {
        m_deferredPlacement = outer;
        return;
    }
    // Set first: a shown window reports the move and the resize at once.
    m_placedFrame = outer;
    m_settleTimer.start();
    m_requesting = true;
    if (m_restoredFrame) {
        // The inner rectangle within the restored window's own frame: the
        // frame Qt knows at this moment may still be the maximized one.
        m_window.setGeometry(outer.marginsRemoved(*m_restoredFrame));
        m_pendingOuterSize = QSize();
    } else {
        const QMargins frame = FrameMargins();
        m_window.move(outer.topLeft());
        m_window.resize(outer.size() -
                        QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
        // Before the first show the frame counts as nothing; without a
        // second look the window would come back larger by its frame at
        // every start.
        m_pendingOuterSize = frame.isNull() ? outer.size() : QSize();
    }
    m_requesting = false;
    // The size the window can take (the minimum size applies at once).
    m_placedFrame = QRect(outer.topLeft(), m_window.frameGeometry().size());
    if (m_restoredFrame)
        m_placedFrame->setSize(m_window.size().grownBy(*m_restoredFrame));
    // During a restore only the window manager's report counts.
    if (!m_restoring && PlacementDone()) {
        m_placedFrame.reset();
        m_settleTimer.stop();
    }
}

void WindowPlacement::PlaceDeferred() {
    if (const std::optional<QRect> outer = std::exchange(m_deferredPlacement, std::nullopt)) {
        m_placedAgain = false;
        PlaceRestored(*outer);
    }
}

QRect WindowPlacement::RestoredOuterRect() const {
    return m_restoredFrame ? m_window.geometry().marginsAdded(*m_restoredFrame)
                           : m_window.frameGeometry();
}

void WindowPlacement::GiveUpPlacement() {
    const std::optional<QRect> placed = m_placedFrame;
    m_placedFrame.reset();
    if (!placed || !IsRestored(m_window.windowState()))
        return;
    // By now the frame Qt knows is the restored window's own; the one taken
    // earlier may have been the maximized window's, reported late.
    if (m_window.frameGeometry() != m_window.geometry())
        m_restoredFrame = FrameMargins();
    if (RestoredOuterRect() != *placed && !m_placedAgain) {
        m_placedAgain = true;
        PlaceRestored(*placed);
        return;
    }
    // Where the window manager left the window counts as placed by us.
    m_restoreRect = RestoredOuterRect();
}

bool WindowPlacement::PlacementDone() const {
    if (!m_placedFrame || !IsRestored(m_window.windowState()))
        return false;
    // Right after a restore Qt may still count the maximized window's frame,
    // so without the restored window's own frame known the placement cannot
    // be judged: it waits for the settling time.
    if (FrameComesLater() && !m_restoredFrame)
        return false;
    const QRect frame = m_window.frameGeometry();
    return (frame != m_window.geometry() || !FrameComesLater()) && frame == *m_placedFrame;
}

void WindowPlacement::NoteRestoredGeometry() {
    if (m_requesting && m_restoring)
        return;
    if (!IsRestored(m_window.windowState()))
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
    // While a restore of ours is under way (its placement waiting for the
    // window manager's answer), a report is a step of what the window
    // manager was asked before, such as a maximize it carries out late.
    if (m_restoring)
        return;
    // Under X11 a window manager that maximizes the window may report the
    // maximized rectangle before the maximized state: a report counts as the
    // user's only if the window is still restored once the reports waiting
    // now have been handled.
    if (FrameComesLater()) {
        if (!std::exchange(m_usersReportQueued, true))
            QTimer::singleShot(0, this, [this] {
                m_usersReportQueued = false;
                if (IsRestored(m_window.windowState()) && !m_placedFrame && !m_restoring)
                    TakeUsersGeometry();
                NoteSettling();
            });
        return;
    }
    TakeUsersGeometry();
}

void WindowPlacement::TakeUsersGeometry() {
    const QRect frame = m_window.frameGeometry();
    if (!m_restoredFrame && frame != m_window.geometry())
        m_restoredFrame = FrameMargins();
    const QRect outer = RestoredOuterRect();
    // A report that changes nothing is no move of the user's: it keeps a
    // stored place off the screens.
    if (outer == m_restoreRect)
        return;
    m_normalRect = outer;
    m_restoreRect = outer;
}

void WindowPlacement::ApplyPendingOuterSize() {
    const QSize frame = m_window.frameGeometry().size() - m_window.geometry().size();
    if (!m_pendingOuterSize.isValid() || frame.isNull())
        return;
    const QSize outer = m_pendingOuterSize;
    m_pendingOuterSize = QSize();
    if (IsRestored(m_window.windowState())) {
        m_restoredFrame = FrameMargins();
        m_window.resize(outer - frame);
        if (m_placedFrame)
            m_placedFrame = QRect(m_placedFrame->topLeft(), m_window.size() + frame);
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Qt reports a state it sets itself at once, and the window system's
    // reports spontaneously; a report of the state Qt already set reaches
    // only the native window, not the widget.
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange &&
        event->spontaneous()) {
        OnReportedState(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        // The window manager's answer to a request to maximize or to restore;
        // a placement that waited for the restore follows it, once the
        // reports that came with the answer are handled.
        if (ShowKind(m_watchedWindow->windowStates()) == WindowShowState::Maximized) {
            m_answerWait.stop();
        } else {
            m_restoreWait.stop();
            if (m_deferredPlacement && !std::exchange(m_deferredQueued, true))
                QTimer::singleShot(0, this, [this] {
                    m_deferredQueued = false;
                    PlaceDeferred();
                    NoteSettling();
                });
        }
        NoteSettling();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::OnReportedState(Qt::WindowStates before) {
    const WindowShowState kind = ShowKind(m_watchedWindow->windowStates());
    if (m_maximizeAsked.isValid()) {
        // The window manager has carried out the request to maximize the
        // shown window: from now on a restore is the user's. Any other
        // answer is an old report or the request dropped, which
        // OnStateChanged asks for again, as it does within the settling time
        // after a hidden window was shown maximized.
        if (kind == WindowShowState::Maximized && m_answerAwaited)
            m_maximizeAsked.invalidate();
        return;
    }
    // A change nobody here asked for is the user's, who wins: timer 0 and the
    // second request no longer maximize the window.
    if (kind != ShowKind(before))
        m_timer0Maximizes = false;
}

void WindowPlacement::OnStateChanged() {
    const WindowShowState kind = ShowKind(m_window.windowState());
    if (!m_loading)
        m_showState = kind;
    if (kind == WindowShowState::Maximized)
        m_maximizeAsked.invalidate();
    // Reported between our request to maximize and the window manager's
    // carrying it out: the state from before, not a restore by the user.
    const bool maximizing =
        m_maximizeAsked.isValid() && !m_maximizeAsked.hasExpired(kSettleMilliseconds);
    const bool restoredFromMaximized = kind == WindowShowState::Restored &&
                                       m_windowKind == WindowShowState::Maximized && !maximizing;
    m_windowKind = kind;
    // The window manager may answer the request with the state from before
    // and drop it (openbox does while it places the window): asked again.
    if (kind == WindowShowState::Restored && maximizing) {
        m_maximizeAsked.invalidate();
        m_maximizeAgainQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_maximizeAgainQueued = false;
            if (m_timer0Maximizes && !m_window.isMaximized()) {
                m_answerWait.start();
                m_window.showMaximized();
            }
            NoteSettling();
        });
    }
    // The window manager restores a maximized window to a rectangle of its
    // own keeping, which need not be ours (it may have been taken before the
    // frame was known); the restored window stands at its normal place.
    if (restoredFromMaximized && m_restoreRect.isValid()) {
        m_placedAgain = false;
        PlaceRestored(m_restoreRect);
    }
    NoteSettling();
}

void WindowPlacement::OnResized() {
    // The kind of size change comes with the state change itself; a plain
    // resize (the first show among them) only renews the normal rectangle,
    // so a maximized state read from the settings survives until timer 0.
    NoteRestoredGeometry();
    NoteSettling();
}

void WindowPlacement::OnMoved() {
    // The window manager's frame becomes known some time after the first
    // show, usually with a move.
    ApplyMinimumSize();
    ApplyPendingOuterSize();
    NoteRestoredGeometry();
    NoteSettling();
}

void WindowPlacement::OnShown() {
    if (QWindow* handle = m_window.windowHandle(); handle != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = handle;
        if (handle != nullptr)
            handle->installEventFilter(this);
    }
    ApplyMinimumSize();
    ApplyPendingOuterSize();
}

}  // namespace sorvane
