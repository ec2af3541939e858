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

// The window's menus: the menu bar's drop-down menus, the result list's
// context menu (menu 164) and its Sort by submenu.
enum class MenuId { Bar, File, Options, Language, Help, Context, SortBy };

// A drop-down menu: where it opens from and its title.
struct MenuTitle {
    MenuId menu;
    // The bar, or the menu it is a submenu of: added first in a menu of the
    // bar, after the items and a separator in the context menu.
    MenuId parent;
    int text = 0;  // title's text number; 0: `caption`, the same in every language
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
    // When set, the item of the menu bar is enabled only while this holds.
    bool (*enabled)(const CSorvaneDlg& window) = nullptr;
};

// The menu bar made from `menus` (those opened from the bar) and the commands
// of their items. Every item's action carries its command number as
// objectName and reports it through Command(). Every title and item has a
// mnemonic of its own within its menu (see WithMnemonics).
class MainMenu : public QObject {
    Q_OBJECT

public:
    MainMenu(QMenuBar& bar, std::span<const MenuTitle> menus, std::span<const MenuCommand> commands,
             QObject* parent = nullptr);

    // Titles and item texts from `text` of their text numbers, with the
    // mnemonics of `languageName`, and the check marks of the language items
    // for it.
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
    QMenuBar& m_bar;
    std::vector<Menu> m_menus;
    std::vector<Item> m_items;
};

// What the context menu's Sort by submenu offers: the text numbers of the
// column titles, columns 0 on, the column the list is sorted by (-1: none)
// and whether its header shows the arrow pointing down.
struct SortChoices {
    std::span<const int> titles;
    int sortedColumn = -1;
    bool arrowDown = true;
};

// The context menu: `commands`' items in MenuId::Context, each with `text` of
// its text number, then a separator and the Sort by submenu of `menus`, one
// checkable item per column whose data is its column index, the sorted
// column checked and showing its header's arrow. Every item is enabled
// whenever the menu shows; the mnemonics are those of `languageName`.
std::unique_ptr<QMenu> MakeContextMenu(std::span<const MenuTitle> menus,
                                       std::span<const MenuCommand> commands,
                                       const std::function<QString(int)>& text,
                                       std::string_view languageName, const SortChoices& sort,
                                       QWidget* parent);

}  // namespace sorvane
