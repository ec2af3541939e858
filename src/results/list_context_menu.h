#pragma once

#include <functional>
#include <memory>

#include <QString>

class QMenu;
class QWidget;

namespace sorvane {

// The result list's context menu (menu 164), top to bottom: Open, Copy,
// separator, Delete, Open Folder, separator, Properties. Each action's
// objectName is its command number (33011, 33009, 33010, 33013, 33012) and
// its text is `text` of the item's text number (185, 170, 172, 216, 188).
std::unique_ptr<QMenu> MakeListContextMenu(const std::function<QString(int)>& text,
                                           QWidget* parent);

}  // namespace sorvane
