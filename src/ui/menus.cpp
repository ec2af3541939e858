/*
 * Builds the menu bar and the context menu from tables of titles and commands. The MainMenu
 * constructor creates the menus first and then fills them, keeping each menu and item beside its
 * table row. Relabel walks these pairs to renew captions and language marks, while MakeContextMenu
 * makes a separate menu from the same kind of rows and keeps no record of it.
 */
#include "ui/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "texts/language_texts.h"
#include "texts/resource_ids.h"

namespace sorvane {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString Caption(std::string_view caption) {
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// Text number 0 means the caption is not translated: the row's language name is shown instead.
QString ItemCaption(const MenuCommand& command, const std::function<QString(int)>& text) {
    return command.text != 0 ? text(command.text) : Caption(command.language);
}

QAction* AddItem(QMenu& menu, const MenuCommand& command, const QString& caption) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromStdString(ids::ControlName(command.command)));
    action->setCheckable(!command.language.empty());
    return action;
}

// The English text of `id`: what the menus read until they are first
// relabelled.
QString EnglishText(int id) {
    return QString::fromStdString(LoadLanguageString(kLanguageEnglish, id));
}

}  // namespace

MainMenu::MainMenu(QMenuBar& bar, std::span<const MenuTitle> menus,
                   std::span<const MenuCommand> commands, QObject* parent)
    : QObject(parent) {
    bar.setObjectName(QString::fromStdString(ids::ControlName(ids::kMenuMain)));
    // Finds just the menus created so far, so a parent's row must come before its submenus; a
    // title whose parent is not found goes straight onto the bar.
    const auto menuOf = [this](MenuId id) -> QMenu* {
        for (const Menu& menu : m_menus)
            if (menu.title->menu == id)
                return menu.menu;
        return nullptr;
    };
    for (const MenuTitle& title : menus) {
        QMenu* parentMenu = menuOf(title.parent);
        const QString caption = title.text != 0 ? EnglishText(title.text) : Caption(title.caption);
        QMenu* menu = parentMenu != nullptr ? parentMenu->addMenu(caption) : bar.addMenu(caption);
        // The address of the table row is kept, not a copy, so both tables must outlive this
        // object.
        m_menus.push_back({&title, menu});
        connect(menu, &QMenu::aboutToShow, this, &MainMenu::AboutToShow);
    }
    for (const MenuCommand& command : commands) {
        QMenu* menu = menuOf(command.menu);
        // Rows for a menu that is not on this bar are skipped.
        if (menu == nullptr)
            continue;
        if (command.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = AddItem(*menu, command, ItemCaption(command, EnglishText));
        const int number = command.command;
        connect(action, &QAction::triggered, this, [this, number] { emit Command(number); });
        m_items.push_back({&command, action});
    }
}

// Rows with text number 0 keep the caption they were built with. A language item is checked when
// its name equals languageName exactly, so an unknown name leaves none checked.
void MainMenu::Relabel(const std::function<QString(int)>& text, std::string_view languageName) {
    for (const Menu& menu : m_menus)
        if (menu.title->text != 0)
            menu.menu->setTitle(text(menu.title->text));
    for (const Item& item : m_items) {
        if (item.command->text != 0)
            item.action->setText(text(item.command->text));
        if (!item.command->language.empty())
            item.action->setChecked(item.command->language == languageName);
    }
}

QAction* MainMenu::Action(int command) const {
    for (const Item& item : m_items)
        if (item.command->command == command)
            return item.action;
    return nullptr;
}

std::unique_ptr<QMenu> MakeContextMenu(std::span<const MenuCommand> commands,
                                       const std::function<QString(int)>& text, QWidget* parent) {
    // The caller owns the menu, yet it is also a child of parent when one is given: it must be
    // destroyed before parent, or it would be deleted twice.
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QString::fromStdString(ids::ControlName(ids::kMenuContext)));
    for (const MenuCommand& command : commands) {
        if (command.menu != MenuId::Context)
            continue;
        if (command.command == 0)
            menu->addSeparator();
        else
            AddItem(*menu, command, ItemCaption(command, text));
    }
    return menu;
}

}  // namespace sorvane
