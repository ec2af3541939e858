#include "ui/manual_address.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "sorvane_version.h"
#include "ui/about_texts.h"

namespace sorvane {

std::string ManualAddress(const QString& programFolder) {
    const QFileInfo manual(QDir(programFolder).filePath(QString::fromUtf8(kManualFromProgram)));
    // A program run from its build tree has no manual beside it.
    if (programFolder.isEmpty() || !manual.isFile())
        return kMakerWebPage;
    // Percent-encoded, so a folder with blanks or other letters stays one address.
    return QUrl::fromLocalFile(manual.canonicalFilePath())
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

}  // namespace sorvane
