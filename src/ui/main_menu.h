#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;

namespace sorvane {

// The main window's menu bar: File, Options (with the Language submenu) and
// Help. Every item's action carries its command number as objectName and
// reports it through Command(). The item texts follow the language when a menu
// opens; the Language submenu keeps its English words in every language.
class MainMenu : public QObject {
    Q_OBJECT

public:
    // Builds the menus into `bar`.
    explicit MainMenu(QMenuBar& bar, QObject* parent = nullptr);

    // Menu bar titles by position (File, Options, Help).
    void SetTitles(const QString& file, const QString& options, const QString& help);
    // Item texts and language check marks as they must read when a menu opens.
    void SetItemTexts(const QString& load, const QString& save, const QString& exit,
                      const QString& clearHistory, const QString& about, const QString& examples);
    void SetLanguageChecks(std::string_view languageName);

    QAction* Action(int command) const;

signals:
    // A menu command was chosen (33000 ... 33014).
    void Command(int command);
    // A drop-down menu is about to open: the owner refreshes texts and checks.
    void AboutToShow();

private:
    QAction* AddItem(QMenu& menu, int command, const char* text);

    QMenu* m_file = nullptr;
    QMenu* m_options = nullptr;
    QMenu* m_language = nullptr;
    QMenu* m_help = nullptr;
};

}  // namespace sorvane
