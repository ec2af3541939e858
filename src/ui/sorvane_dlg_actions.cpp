// The main window's part of the result list: sorting by a header click, the
// item actions, the context menu and the list's keys.
#include <QKeyEvent>

#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::ResetSort() {}

void CSorvaneDlg::OpenSelected() {}

bool CSorvaneDlg::HandleWindowKey(QKeyEvent&) {
    return false;
}

}  // namespace sorvane
