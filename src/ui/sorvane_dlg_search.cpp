// The main window's search run: starting, stopping and ending a search.
#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::RequestStopAndClear() {}

}  // namespace sorvane
