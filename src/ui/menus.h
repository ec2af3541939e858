#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace sorvane {

class CSorvaneDlg;

// The window's menus: the menu bar's drop-down menus and the result list's
// context menu (menu 164).
enum class MenuId { Bar, File, Options, Language, Help, Context };

// A drop-down menu: where it opens from and its title.
struct MenuTitle {
    MenuId menu;
    MenuId parent;  // the bar, or the menu it is a submenu of (added first there)
    int text = 0;   // title's text number; 0: `caption`, the same in every language
    std::string_view caption{};
};

// What a command does: `shift` tells whether Shift was held as it was chosen.
using CommandHandler = void (*)(CSorvaneDlg& window, bool shift);

// One item of a menu, in menu order.
struct MenuCommand {
    MenuId menu;
    int command = 0;  // resource number, the action's objectName; 0: a separator
    int text = 0;     // item's text number; 0: `language`, the same in every language
    CommandHandler run = nullptr;
    // A language item: chooses this language, and is checked while it is the
    // window's.
    std::string_view language{};
};

// The menu bar made from `menus` and the commands of their items. Every
// item's action carries its command number as objectName and reports it
// through Command().
class MainMenu : public QObject {
    Q_OBJECT

public:
    MainMenu(QMenuBar& bar, std::span<const MenuTitle> menus, std::span<const MenuCommand> commands,
             QObject* parent = nullptr);

    // Titles and item texts from `text` of their text numbers, and the check
    // marks of the language items for `languageName`.
    void Relabel(const std::function<QString(int)>& text, std::string_view languageName);

    QAction* Action(int command) const;

signals:
    // A menu command was chosen.
    void Command(int command);
    // A drop-down menu is about to open: the owner refreshes texts and checks.
    void AboutToShow();

private:
    struct Menu {
        const MenuTitle* title;
        QMenu* menu;
    };
    struct Item {
        const MenuCommand* command;
        QAction* action;
    };
    std::vector<Menu> m_menus;
    std::vector<Item> m_items;
};

// The context menu of `commands`' items in MenuId::Context, each with `text`
// of its text number. Every item is enabled whenever the menu shows; none is
// checkable.
std::unique_ptr<QMenu> MakeContextMenu(std::span<const MenuCommand> commands,
                                       const std::function<QString(int)>& text, QWidget* parent);

}  // namespace sorvane
