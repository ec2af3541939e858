#include "ui/examples_message.h"

#include <QString>

#include "platform/shell/platform_services.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane {

namespace {

// Sets the flag for its lifetime, so it is cleared however the box returns.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

}  // namespace

void ShowExamples(QWidget* parent, PlatformServices& services, const std::string& languageName,
                  bool& examplesOpen) {
    // A help key or menu command that arrives while the box shows (its event
    // loop runs) opens no second box.
    if (examplesOpen)
        return;
    const FlagGuard open(examplesOpen);
    services.ShowMessage(
        parent, QString::fromStdString(LoadLanguageString(languageName, ids::kTextExamplesMessage)),
        PlatformServices::MessageKind::Information);
}

}  // namespace sorvane
