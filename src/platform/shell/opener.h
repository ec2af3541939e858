#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string_view>

namespace sorvane {

// Runs the desktop's opener, xdg-open, for `target` (a path's own bytes or
// an address) without a shell, in a session of its own. Returns the reason
// when it cannot be started, empty when it runs. The opener may run as long
// as the program it starts (it waits for it where the desktop has no
// launcher of its own), so it is watched without blocking and never
// stopped; when it ends with a failure, `onFailure` receives its wait
// status. The reason for a failed start is in the language `languageName`
// chooses.
QString StartOpener(const QByteArray& target, std::string_view languageName,
                    std::function<void(int waitStatus)> onFailure);

// The reason for a wait status of xdg-open (exit codes 1 to 4 are its own,
// a signal stopped it), in the language `languageName` chooses; empty for
// exit code 0.
QString OpenerFailureText(int waitStatus, std::string_view languageName);

}  // namespace sorvane
