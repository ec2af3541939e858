#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace sorvane {

// Runs the desktop's opener, xdg-open, for `target` (a path's own bytes or
// an address) without a shell, in a session of its own. Returns the reason
// when it cannot be started, empty when it runs. The opener may run as long
// as the program it starts (it waits for it where the desktop has no
// launcher of its own), so it is watched without blocking and never
// stopped; when it ends with a failure, `onFailure` receives the reason.
QString StartOpener(const QByteArray& target, std::function<void(const QString&)> onFailure);

// The reason for an exit code of xdg-open (1 to 4 are its own); empty for 0.
QString OpenerFailureText(int exitCode);

}  // namespace sorvane
