// The main window's menu bar, About box, Examples message and language
// commands.
#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::ApplyMenuTexts() {}

}  // namespace sorvane
