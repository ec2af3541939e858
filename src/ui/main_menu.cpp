/*
 * Builds a fixed menu bar and turns each chosen item into one Command signal with its number. The
 * number, stored as the action's object name, is also the key by which Action() finds an item
 * again for new texts or check marks. Opening a menu emits AboutToShow first, which gives the
 * owner the moment to call the setters.
 */
#include "ui/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "texts/resource_ids.h"

namespace sorvane {

MainMenu::MainMenu(QMenuBar& bar, QObject* parent) : QObject(parent) {
    bar.setObjectName(QString::number(ids::kMenuMain));
    m_file = bar.addMenu(QStringLiteral("File"));
    AddItem(*m_file, ids::kCmdLoadSettings, "Load Settings");
    AddItem(*m_file, ids::kCmdSaveSettings, "Save Settings");
    m_file->addSeparator();
    AddItem(*m_file, ids::kCmdExit, "Exit");

    m_options = bar.addMenu(QStringLiteral("Options"));
    m_language = m_options->addMenu(QStringLiteral("Language"));
    for (QAction* action : {AddItem(*m_language, ids::kCmdGerman, "German"),
                            AddItem(*m_language, ids::kCmdEnglish, "English"),
                            AddItem(*m_language, ids::kCmdJapanese, "Japanese")})
        action->setCheckable(true);
    m_options->addSeparator();
    AddItem(*m_options, ids::kCmdClearHistory, "Clear History");

    m_help = bar.addMenu(QStringLiteral("Help"));
    AddItem(*m_help, ids::kCmdAbout, "About");
    m_help->addSeparator();
    AddItem(*m_help, ids::kCmdExamples, "Examples");

    // Language is a submenu but is connected too, so AboutToShow is emitted again when it opens.
    for (QMenu* menu : {m_file, m_options, m_language, m_help})
        connect(menu, &QMenu::aboutToShow, this, &MainMenu::AboutToShow);
}

QAction* MainMenu::AddItem(QMenu& menu, int command, const char* text) {
    QAction* action = menu.addAction(QString::fromUtf8(text));
    action->setObjectName(QString::number(command));
    connect(action, &QAction::triggered, this, [this, command] { emit Command(command); });
    return action;
}

void MainMenu::SetTitles(const QString& file, const QString& options, const QString& help) {
    m_file->setTitle(file);
    m_options->setTitle(options);
    m_help->setTitle(help);
}

void MainMenu::SetItemTexts(const QString& load, const QString& save, const QString& exit,
                            const QString& clearHistory, const QString& about,
                            const QString& examples) {
    // The result of Action() is used unchecked here, so each number must belong to an item the
    // constructor added.
    Action(ids::kCmdLoadSettings)->setText(load);
    Action(ids::kCmdSaveSettings)->setText(save);
    Action(ids::kCmdExit)->setText(exit);
    Action(ids::kCmdClearHistory)->setText(clearHistory);
    Action(ids::kCmdAbout)->setText(about);
    Action(ids::kCmdExamples)->setText(examples);
}

// The comparison is exact, so a name other than these three clears all the marks. setChecked does
// not emit triggered, so refreshing the marks sends no Command.
void MainMenu::SetLanguageChecks(std::string_view languageName) {
    Action(ids::kCmdGerman)->setChecked(languageName == "German");
    Action(ids::kCmdEnglish)->setChecked(languageName == "English");
    Action(ids::kCmdJapanese)->setChecked(languageName == "Japanese");
}

QAction* MainMenu::Action(int command) const {
    // Language is searched on its own because actions() lists just a menu's direct entries.
    // Separators have no object name and so match no number.
    for (QMenu* menu : {m_file, m_options, m_language, m_help})
        for (QAction* action : menu->actions())
            if (action->objectName() == QString::number(command))
                return action;
    return nullptr;
}

}  // namespace sorvane
