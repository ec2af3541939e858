#include "results/delete_question.h"

#include <QFile>

#include "platform/fs/path_text.h"
#include "texts/language_texts.h"

namespace sorvane {
namespace {

// Questions by language: trash one ("%1" its name), trash several ("%1" the
// number), delete one, delete several.
struct DeleteTexts {
    std::string_view language;
    const char* trashOne;
    const char* trashMany;
    const char* deleteOne;
    const char* deleteMany;
};

constexpr DeleteTexts kTexts[] = {
    {kLanguageEnglish, "Move \"%1\" to the trash?", "Move these %1 entries to the trash?",
     "Delete \"%1\" permanently? It cannot be restored.",
     "Delete these %1 entries permanently? They cannot be restored."},
    {kLanguageGerman, "\"%1\" in den Papierkorb verschieben?",
     "Diese %1 Einträge in den Papierkorb verschieben?",
     "\"%1\" endgültig löschen? Dies kann nicht rückgängig gemacht werden.",
     "Diese %1 Einträge endgültig löschen? Dies kann nicht rückgängig gemacht werden."},
    {kLanguageJapanese, "「%1」をゴミ箱に移動しますか?", "%1 個の項目をゴミ箱に移動しますか?",
     "「%1」を完全に削除しますか? 元に戻すことはできません。",
     "%1 個の項目を完全に削除しますか? 元に戻すことはできません。"},
};

QString EntryName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(std::string(NameOfPath(path))));
}

}  // namespace

QString DeleteQuestion(std::string_view languageName, const std::vector<std::string>& paths,
                       bool permanently) {
    const DeleteTexts& texts = TextsForLanguage(kTexts, languageName);
    if (paths.size() == 1)
        return QString::fromUtf8(permanently ? texts.deleteOne : texts.trashOne)
            .arg(EntryName(paths.front()));
    return QString::fromUtf8(permanently ? texts.deleteMany : texts.trashMany)
        .arg(static_cast<qulonglong>(paths.size()));
}

QString DeleteFailures(const std::vector<QString>& errors, int maxLines) {
    QStringList lines;
    for (const QString& error : errors) {
        if (lines.size() == maxLines) {
            lines << QStringLiteral("… (+%1)").arg(static_cast<qulonglong>(errors.size()) -
                                                   static_cast<qulonglong>(maxLines));
            break;
        }
        lines << error;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace sorvane
