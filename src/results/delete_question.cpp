/*
 * Builds the two texts around a deletion, the question before it and the failure list after it;
 * showing them is left to the caller.
 */
#include "results/delete_question.h"

#include <QFile>

#include "platform/fs/path_text.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace sorvane {
namespace {

QString EntryName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(std::string(NameOfPath(path))));
}

}  // namespace

QString DeleteQuestion(std::string_view languageName, const std::vector<std::string>& paths,
                       bool permanently) {
    // An empty list takes the plural text with a count of 0, so front() is read only when exactly
    // one path exists.
    const bool one = paths.size() == 1;
    const int id = permanently ? (one ? ids::kTextDeleteOne : ids::kTextDeleteMany)
                               : (one ? ids::kTextTrashOne : ids::kTextTrashMany);
    const QString question = QString::fromStdString(LoadLanguageString(languageName, id));
    // One entry is named, several are counted.
    return one ? question.arg(EntryName(paths.front()))
               : question.arg(static_cast<qulonglong>(paths.size()));
}

QString DeleteFailures(const std::vector<QString>& errors, int maxLines) {
    QStringList lines;
    for (const QString& error : errors) {
        // Tested before the append, so the count line appears only when errors are left over: with
        // maxLines 20, 20 errors give 20 lines, 25 give those plus "… (+5)".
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
