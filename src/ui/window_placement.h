#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

class QMainWindow;

namespace sorvane {

// How the window was last shown.
enum class WindowShowState { Restored, Minimized, Maximized };

// Where the main window stands and how it is shown: the normal rectangle
// (its last outer rectangle in the restored state, as it is stored), the
// show state, placements that a window manager carries out some time later
// and the minimum size. The window forwards its move, resize, state-change
// and show events; nothing else changes its geometry.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    // The smallest outer size the user can drag the window to, at the
    // template's own font.
    static constexpr QSize kMinimumSize{590, 350};
    // How long a placement may take the window manager before the window's
    // reported rectangle counts as the user's again.
    static constexpr int kSettleMilliseconds = 1000;
    // How often timer 0 looks whether a placement is done before it maximizes.
    static constexpr int kPlacementPollMilliseconds = 20;

    explicit WindowPlacement(QMainWindow& window);

    // kMinimumSize for a font of dialog base units `baseWidth` by
    // `baseHeight` (never smaller), grown by what the texts added to the
    // template (`templateGrowth`).
    static QSize ScaledMinimumSize(int baseWidth, int baseHeight, QSize templateGrowth);
    // Sets the smallest outer size and the smallest client size (menu bar
    // excluded) and applies them.
    void SetMinimumSizes(QSize outer, QSize client);
    // The smallest outer size in the font in use: also the first-start size.
    QSize MinimumOuterSize() const;

    QRect NormalRect() const { return m_normalRect; }
    // The normal rectangle as the settings keep it. Under Wayland a window
    // cannot place itself, and where the compositor puts it says nothing
    // about the user's wish: left and top stay those last asked for (as the
    // settings were read); the size is the normal rectangle's.
    QRect StoredRect() const;
    // Places the restored window at the outer rectangle `outer` (the frame
    // counted as far as it is known yet) and makes it the normal rectangle.
    void SetNormalRect(const QRect& outer) { PlaceWindow(outer, outer); }
    // Places the restored window at the outer rectangle `shown` but keeps
    // `kept` as the normal rectangle until the user next moves or sizes the
    // window (a stored place that no screen shows any more).
    void PlaceWindow(const QRect& kept, const QRect& shown);
    // The outer rectangle the restored window stands at (or will, once a
    // maximized one is restored).
    QRect RestoredRect() const;
    // Kind of the last size change.
    WindowShowState ShowState() const { return m_showState; }
    void SetShowState(WindowShowState state) { m_showState = state; }
    // While set (the settings being read), size changes leave the show state
    // alone and the window's relabelling does not hide and re-show it.
    void SetLoading(bool loading) { m_loading = loading; }
    bool IsLoading() const { return m_loading; }
    // Restores a maximized window. For a shown one the window manager
    // carries that out later: until it has reported the restored state (or
    // the settling time has passed) and has carried out the placement of
    // the restored window, the restore is under way.
    void Restore();
    // Whether the window manager has yet to carry out a restore of the
    // shown window. Hidden meanwhile, the window would come back maximized
    // or elsewhere: openbox drops a request for a window about to be
    // unmapped, and Qt maps the window again with the maximized state the
    // window manager left on it, while counting it restored.
    bool RestoreUnderWay() const { return m_restoring; }
    // Runs `then` once no restore is under way: at once when none is,
    // else at the turn of the event loop after it has ended. A later call
    // replaces a waiting one.
    void AfterRestore(std::function<void()> then);
    // Timer 0: fires once after the waiting events; maximizes the window
    // when the show state is Maximized, then emits Timer0Done.
    void StartTimer0();
    // True while nothing of a placement is under way: no placement waits
    // for the window manager, timer 0 has run, a request to maximize or to
    // restore has had its answer or its settling time, and what waited for
    // the restore has run.
    bool IsSettled() const;

    // The window's events, forwarded after its base class has handled them.
    void OnResized();
    void OnMoved();
    void OnStateChanged();
    void OnShown();

signals:
    // Timer 0 has placed the window: it may take the focus.
    void Timer0Done();
    // A placement, timer 0 or a request to maximize was under way and now
    // nothing is (IsSettled): the window stands where it will stay until
    // the user or the program moves it again.
    void Settled();

protected:
    // Watches the window system's reports of the window's state.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTimer0();
    // The restore under way has ended: what waited for it runs at the next
    // turn of the event loop.
    void EndRestore();
    void ApplyMinimumSize();
    // Gives a size asked for before the frame was known its outer meaning,
    // once the frame is known.
    void ApplyPendingOuterSize();
    // Puts the restored window at the outer rectangle `outer` and waits for
    // the window manager to carry that out. While the window manager has yet
    // to answer a restore, the placement waits for that answer.
    void PlaceRestored(const QRect& outer);
    // Carries out the placement that waited for the answer to a restore.
    void PlaceDeferred();
    // A move or size change of the restored window: the user's, which
    // renews the normal rectangle, or a step of a placement of ours.
    void NoteRestoredGeometry();
    // The restored window's rectangle as the user left it renews the normal
    // rectangle.
    void TakeUsersGeometry();
    bool PlacementDone() const;
    // The outer rectangle of the restored window, counted with its own frame.
    QRect RestoredOuterRect() const;
    // The window manager did not carry a placement out in time.
    void GiveUpPlacement();
    // The frame around the window as Qt knows it at this moment.
    QMargins FrameMargins() const;
    // A state the window manager reports, `before` the state Qt had: the
    // answer to a request to maximize, or a change the user made.
    void OnReportedState(Qt::WindowStates before);
    // Called after each step of a placement: emits Settled when the one
    // under way has just ended.
    void NoteSettling();

    QMainWindow& m_window;
    QSize m_minimumOuter;
    QSize m_minimumClient;
    QRect m_normalRect;
    // The top left corner of the normal rectangle last asked for.
    QPoint m_keptTopLeft;
    // Where the restored window stands when no placement is under way: the
    // normal rectangle, except while a stored place off the screens is kept.
    QRect m_restoreRect;
    // The outer rectangle of a placement the window manager has not yet
    // carried out; the moves and sizes it reports meanwhile are its steps,
    // not the user's. Given up after kSettleMilliseconds.
    std::optional<QRect> m_placedFrame;
    // A placement not carried out in time is asked for once more.
    bool m_placedAgain = false;
    // A placement asked for while the window manager had yet to answer a
    // restore, and whether it is queued to be carried out at the next turn
    // of the event loop. Asked for earlier, the window manager could carry
    // it out before the restore, which then puts the window back at the
    // rectangle it kept from before maximizing.
    std::optional<QRect> m_deferredPlacement;
    bool m_deferredQueued = false;
    // Set while the window is asked to move or resize. While a restore is
    // under way, what Qt reports of the request at once is no answer of the
    // window manager: the restore may yet put the window elsewhere.
    bool m_requesting = false;
    QTimer m_settleTimer;
    // The frame around the restored window (a maximized one often has a
    // thinner one), once known.
    std::optional<QMargins> m_restoredFrame;
    // Outer size set by SetNormalRect while the frame was not known yet;
    // invalid once applied.
    QSize m_pendingOuterSize;
    WindowShowState m_showState = WindowShowState::Restored;
    // The window's own state at its last state change, kept also while
    // loading.
    WindowShowState m_windowKind = WindowShowState::Restored;
    // Whether the running timer 0 maximizes: decided when it is started, so
    // that a window manager's late report of an earlier state cannot undo it.
    bool m_timer0Maximizes = false;
    // When timer 0 last asked for the maximized state: until the window
    // manager reports it, a report of the restored state is an old one.
    QElapsedTimer m_maximizeAsked;
    // Runs for the settling time after each request to maximize: until the
    // window manager reports the maximized state or it ends, the placement
    // is under way.
    QTimer m_answerWait;
    // Whether a restore of the shown window is under way (RestoreUnderWay).
    bool m_restoring = false;
    // Runs for the settling time after a restore of the shown window was
    // asked for, until the window manager reports the restored state.
    QTimer m_restoreWait;
    // What waits for the restore under way (AfterRestore), and whether it
    // is queued to run at the next turn of the event loop.
    std::function<void()> m_afterRestore;
    bool m_afterRestoreQueued = false;
    // A request to maximize dropped by the window manager is asked again
    // at the next turn of the event loop.
    bool m_maximizeAgainQueued = false;
    // A move or size change of the restored window waits to be taken as the
    // user's until the next turn of the event loop.
    bool m_usersReportQueued = false;
    // Whether a placement was seen under way and has not been reported
    // settled yet.
    bool m_unsettled = false;
    // Whether the window was shown when the maximized state was asked for,
    // so that the window manager's report of it is its answer.
    bool m_answerAwaited = false;
    // The native window whose reports are watched, once it exists.
    QPointer<QWindow> m_watchedWindow;
    bool m_loading = false;
    QTimer m_timer0;
};

}  // namespace sorvane
