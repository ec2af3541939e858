/*
 * Builds the menu from a constant table whose order is the order on screen, without connecting any
 * action.
 */
#include "results/list_context_menu.h"

#include <QMenu>

#include "texts/resource_ids.h"
#include "texts/text_ids.h"

namespace sorvane {
namespace {

struct Item {
    int command;  // 0: a separator
    int textId;
};

constexpr Item kItems[] = {
    {ids::kCmdOpen, ids::kTextOpen},
    {ids::kCmdCopy, ids::kTextCopy},
    {0, 0},
    {ids::kCmdDelete, ids::kTextDelete},
    {ids::kCmdShowFolder, ids::kTextOpenFolder},
    {0, 0},
    {ids::kCmdProperties, ids::kTextProperties},
};

}  // namespace

std::unique_ptr<QMenu> MakeListContextMenu(const std::function<QString(int)>& text,
                                           QWidget* parent) {
    // A non-null parent also deletes its children, so the returned pointer must be destroyed or
    // released before the parent goes.
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QString::fromStdString(ids::ControlName(ids::kMenuContext)));
    for (const Item& item : kItems) {
        if (item.command == 0) {
            menu->addSeparator();
            continue;
        }
        // Every item is enabled whenever the menu shows; none is checkable.
        QAction* action = menu->addAction(text(item.textId));
        // The object name is the only trace of the command on the action, so a handler has to
        // identify it by that.
        action->setObjectName(QString::fromStdString(ids::ControlName(item.command)));
    }
    return menu;
}

}  // namespace sorvane
