/*
 * Builds the menus from a table of titles and a table of commands, then gives their actions texts,
 * mnemonics and check marks. The menu bar is made once with empty texts that Relabel fills, in
 * English at first and again at each call, while a context menu is made anew with its texts
 * settled. Both collect one menu's labels and pass them together through WithMnemonics, then widen
 * the menu where a text would be cut. A chosen bar item is reported through Command(); the context
 * menu connects no signal, so its caller has to identify the chosen action.
 */
#include "ui/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <utility>

#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "ui/mnemonics.h"

namespace sorvane {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString Caption(std::string_view caption) {
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// The English text of `id`: what the menus read until they are first
// relabelled, and where a language written without Latin letters takes its
// mnemonics from.
QString EnglishText(int id) {
    return QString::fromStdString(LoadLanguageString(kLanguageEnglish, id));
}

// Pairs the text to show with its English counterpart; a caption that is the same in every
// language serves as both.
MenuLabel TitleLabel(const MenuTitle& title, const std::function<QString(int)>& text) {
    if (title.text == 0)
        return {Caption(title.caption), Caption(title.caption)};
    return {text(title.text), EnglishText(title.text)};
}

MenuLabel ItemLabel(const MenuCommand& command, const std::function<QString(int)>& text) {
    if (command.text == 0)
        return {Caption(command.language), Caption(command.language)};
    return {text(command.text), EnglishText(command.text)};
}

// One menu's actions with the labels they show, in menu order.
using LabelledActions = std::vector<std::pair<QAction*, MenuLabel>>;

// Relies on WithMnemonics returning one text per label in the same order, since texts are matched
// to actions by index.
void ShowLabels(const LabelledActions& actions, bool after) {
    std::vector<MenuLabel> labels;
    for (const auto& [action, label] : actions)
        labels.push_back(label);
    const QStringList texts = WithMnemonics(labels, after);
    for (std::size_t i = 0; i < actions.size(); ++i)
        actions[i].first->setText(texts[static_cast<qsizetype>(i)]);
}

// Qt makes a menu as wide as its texts measured without the mnemonic's '&',
// but where part of a text is drawn in a fallback font (Japanese beside a
// Latin desktop font) it counts the '&' when it shortens the text to that
// width, and the text shows cut. The menu is widened by what its texts lack.
void KeepTextsWhole(QMenu& menu) {
    const QFontMetrics metrics = menu.fontMetrics();
    const int ampersand = metrics.horizontalAdvance(QLatin1Char('&'));
    int lacking = 0;
    for (const QAction* action : menu.actions()) {
        const QString text = action->text();
        const int measured = metrics.size(Qt::TextShowMnemonic, text).width();
        int width = measured;
        // Widens pixel by pixel until the text comes back unshortened. With an '&' of 9 pixels and
        // a text measured at 80, the widths 80 to 98 are tried; if 89 is the first that fits, 9
        // pixels are lacking. The limit of two '&' widths ends the search for a text that never
        // fits.
        while (width < measured + 2 * ampersand &&
               metrics.elidedText(text, Qt::ElideMiddle, width, Qt::TextShowMnemonic) != text)
            ++width;
        lacking = std::max(lacking, width - measured);
    }
    // The size hint is the width the texts are measured at, whatever the
    // minimum width.
    menu.setMinimumWidth(lacking > 0 ? menu.sizeHint().width() + lacking : 0);
}

QAction* AddItem(QMenu& menu, const MenuCommand& command) {
    QAction* action = menu.addAction(QString());
    action->setObjectName(QString::fromStdString(ids::ControlName(command.command)));
    action->setCheckable(!command.language.empty());
    return action;
}

// The Sort by submenu's items: the column titles, the sorted one checked and
// followed by the arrow its header shows.
void AddSortItems(QMenu& menu, const SortChoices& sort, const std::function<QString(int)>& text,
                  bool after) {
    // The group is exclusive by default, so checking one column unchecks the others; the menu owns
    // it.
    auto* group = new QActionGroup(&menu);
    LabelledActions items;
    for (std::size_t column = 0; column < sort.titles.size(); ++column) {
        QAction* action = menu.addAction(QString());
        action->setData(static_cast<int>(column));
        action->setCheckable(true);
        action->setChecked(static_cast<int>(column) == sort.sortedColumn);
        group->addAction(action);
        items.emplace_back(action,
                           MenuLabel{text(sort.titles[column]), EnglishText(sort.titles[column])});
    }
    ShowLabels(items, after);
    // The test against 0 is needed because cmp_less counts -1 as less than any size. The arrow is
    // added once the mnemonics are placed, so it takes no part in choosing them, and before the
    // widths are checked, so it is measured.
    if (sort.sortedColumn >= 0 && std::cmp_less(sort.sortedColumn, items.size())) {
        QAction* sorted = items[static_cast<std::size_t>(sort.sortedColumn)].first;
        sorted->setText(sorted->text() +
                        (sort.arrowDown ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2")));
    }
    KeepTextsWhole(menu);
}

}  // namespace

// Pointers into both tables are kept for later relabelling, so the arrays behind the spans must
// outlive this object.
MainMenu::MainMenu(QMenuBar& bar, std::span<const MenuTitle> menus,
                   std::span<const MenuCommand> commands, QObject* parent)
    : QObject(parent), m_bar(bar) {
    bar.setObjectName(QString::fromStdString(ids::ControlName(ids::kMenuMain)));
    const auto menuOf = [this](MenuId id) -> QMenu* {
        // Finds only menus made so far, so a submenu's title must come after its parent's in the
        // table.
        for (const Menu& menu : m_menus)
            if (menu.title->menu == id)
                return menu.menu;
        return nullptr;
    };
    // All submenus are added before any command, which puts them above the items of their menu.
    for (const MenuTitle& title : menus) {
        QMenu* parentMenu = menuOf(title.parent);
        // The context menu's submenus are made with it.
        if (parentMenu == nullptr && title.parent != MenuId::Bar)
            continue;
        QMenu* menu =
            parentMenu != nullptr ? parentMenu->addMenu(QString()) : bar.addMenu(QString());
        m_menus.push_back({&title, menu});
        connect(menu, &QMenu::aboutToShow, this, &MainMenu::AboutToShow);
    }
    for (const MenuCommand& command : commands) {
        QMenu* menu = menuOf(command.menu);
        // Commands of the context menu find no menu here and are passed over.
        if (menu == nullptr)
            continue;
        if (command.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = AddItem(*menu, command);
        const int number = command.command;
        connect(action, &QAction::triggered, this, [this, number] { emit Command(number); });
        m_items.push_back({&command, action});
    }
    Relabel(EnglishText, kLanguageEnglish);
}

void MainMenu::Relabel(const std::function<QString(int)>& text, std::string_view languageName) {
    // Walks the actions in menu order and recognises each by its pointer; separators match nothing
    // and so get no label.
    const auto labelled = [&](const QWidget& menu) {
        LabelledActions actions;
        for (QAction* action : menu.actions()) {
            for (const Menu& submenu : m_menus)
                if (submenu.menu->menuAction() == action)
                    actions.emplace_back(action, TitleLabel(*submenu.title, text));
            for (const Item& item : m_items)
                if (item.action == action)
                    actions.emplace_back(action, ItemLabel(*item.command, text));
        }
        return actions;
    };
    const bool after = MnemonicAfterText(languageName);
    ShowLabels(labelled(m_bar), after);
    for (const Menu& menu : m_menus) {
        ShowLabels(labelled(*menu.menu), after);
        KeepTextsWhole(*menu.menu);
    }
    // Choosing a checkable item flips its own mark and no group ties these items together, so
    // every language item is set, not just the matching one.
    for (const Item& item : m_items)
        if (!item.command->language.empty())
            item.action->setChecked(item.command->language == languageName);
}

// Null for an unknown number and for 0, since separators are never stored in m_items.
QAction* MainMenu::Action(int command) const {
    for (const Item& item : m_items)
        if (item.command->command == command)
            return item.action;
    return nullptr;
}

std::unique_ptr<QMenu> MakeContextMenu(std::span<const MenuTitle> menus,
                                       std::span<const MenuCommand> commands,
                                       const std::function<QString(int)>& text,
                                       std::string_view languageName, const SortChoices& sort,
                                       QWidget* parent) {
    const bool after = MnemonicAfterText(languageName);
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QString::fromStdString(ids::ControlName(ids::kMenuContext)));
    LabelledActions items;
    for (const MenuCommand& command : commands) {
        if (command.menu != MenuId::Context)
            continue;
        if (command.command == 0)
            menu->addSeparator();
        else
            items.emplace_back(AddItem(*menu, command), ItemLabel(command, text));
    }
    for (const MenuTitle& title : menus) {
        if (title.parent != MenuId::Context)
            continue;
        menu->addSeparator();
        QMenu* submenu = menu->addMenu(QString());
        items.emplace_back(submenu->menuAction(), TitleLabel(title, text));
        // Sort by is the only submenu filled here; its items get their mnemonics apart from those
        // of the menu around it.
        if (title.menu == MenuId::SortBy)
            AddSortItems(*submenu, sort, text, after);
    }
    // Comes after the submenus are added so that their titles share one round of mnemonics with
    // the items.
    ShowLabels(items, after);
    KeepTextsWhole(*menu);
    return menu;
}

}  // namespace sorvane
