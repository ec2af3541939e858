// The main window's menu bar, About box, Examples message and language
// commands.
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "texts/resource_ids.h"
#include "texts/text_ids.h"
#include "ui/about_box.h"
#include "ui/examples_message.h"
#include "ui/main_menu.h"
#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::CreateMenu() {
    m_menu = new MainMenu(*menuBar(), this);
    connect(m_menu, &MainMenu::Command, this, &CSorvaneDlg::OnMenuCommand);
    connect(m_menu, &MainMenu::AboutToShow, this, &CSorvaneDlg::UpdateMenuTexts);
}

void CSorvaneDlg::OnMenuCommand(int command) {
    switch (command) {
        case ids::kCmdExit:
            close();
            break;
        case ids::kCmdLoadSettings:
            LoadSearchFile();
            break;
        case ids::kCmdSaveSettings:
            SaveSearchFile();
            break;
        case ids::kCmdClearHistory:
            ClearHistory();
            break;
        case ids::kCmdAbout:
            ShowAbout(this, m_services, m_languageName);
            break;
        case ids::kCmdExamples:
            ShowExamples();
            break;
        case ids::kCmdEnglish:
        case ids::kCmdGerman:
        case ids::kCmdJapanese:
            OnLanguageCommand(command);
            break;
        default:
            break;
    }
}

void CSorvaneDlg::OnLanguageCommand(int command) {
    m_languageName = command == ids::kCmdGerman     ? "German"
                     : command == ids::kCmdJapanese ? "Japanese"
                                                    : "English";
    ApplyLanguage();
}

void CSorvaneDlg::ApplyMenuTexts() {
    // Qt's own dialogs and buttons speak the same language as the window.
    m_qtTranslations.Apply(m_languageName);
    if (m_menu == nullptr)
        return;
    m_menu->SetTitles(KeptText(ids::kTextMenuFile), KeptText(ids::kTextMenuOptions),
                      KeptText(ids::kTextMenuHelp));
    UpdateMenuTexts();
}

void CSorvaneDlg::UpdateMenuTexts() {
    m_menu->SetLanguageChecks(m_languageName);
    m_menu->SetItemTexts(KeptText(ids::kTextLoadSettings), KeptText(ids::kTextSaveSettings),
                         KeptText(ids::kTextExit), KeptText(ids::kTextClearHistory),
                         KeptText(ids::kTextAbout), KeptText(ids::kTextExamples));
}

void CSorvaneDlg::ShowExamples() {
    sorvane::ShowExamples(this, m_services, m_languageName, m_examplesOpen);
}

bool CSorvaneDlg::IsHelpKey(const QKeyEvent& event) const {
    return event.key() == Qt::Key_F1 &&
           (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

}  // namespace sorvane
