#pragma once

#include <QTranslator>

#include <memory>
#include <string>
#include <string_view>

namespace sorvane {

// Qt's own texts (standard buttons, dialogs) in the interface language: the
// qtbase translation for German or Japanese, none for English. Installed on
// the application while the object lives.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Switches to the language a text lookup with `languageName` uses (an
    // empty or unknown name follows the locale). Returns false when that
    // language's translation file cannot be loaded; Qt then speaks English.
    bool Apply(std::string_view languageName);

private:
    void Remove();

    std::unique_ptr<QTranslator> m_translator;
    std::string m_language;  // the chosen language name; empty before Apply
};

}  // namespace sorvane
