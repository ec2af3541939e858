/*
 * Keeps at most one Qt translator installed on the application and replaces it when the interface
 * language changes.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "texts/language_texts.h"

namespace sorvane {

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
    Remove();
}

bool QtTranslations::Apply(std::string_view languageName) {
    const std::string_view language = ChosenLanguageName(languageName);
    // Repeats the earlier outcome without loading again: after a failed load the language is
    // remembered but no translator is held, so the answer stays false.
    if (language == m_language)
        return language == kLanguageEnglish || m_translator != nullptr;
    // Must come before the new name is stored, because Remove() also clears the remembered
    // language.
    Remove();
    m_language = language;
    if (language == kLanguageEnglish)
        return true;  // Qt's texts are English without a translator
    const QString file =
        language == kLanguageGerman ? QStringLiteral("qtbase_de") : QStringLiteral("qtbase_ja");
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}

void QtTranslations::Remove() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_language.clear();
}

}  // namespace sorvane
