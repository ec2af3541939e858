#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace sorvane {

// The result list shows its header and at least this many rows at the
// smallest window size,
inline constexpr int kRowsAtMinimum = 3;
// and at least this many in a window that opens with no stored place, where
// the screen has room for them.
inline constexpr int kRowsAtFirstStart = 15;

// The outer rectangle of a window that has no stored place: `smallest` (its
// smallest size, the frame not counted) made taller by `extraHeight`, with
// `frame` around it, as far as `available` has room, never smaller than
// `smallest`, and centred in `available`. An empty `available` (no screen)
// leaves the window at 0, 0.
QRect FirstWindowRect(QSize smallest, int extraHeight, const QMargins& frame,
                      const QRect& available);

}  // namespace sorvane
