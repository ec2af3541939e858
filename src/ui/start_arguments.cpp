#include "ui/start_arguments.h"

#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstring>

#include "platform/shell/platform_services.h"
#include "settings/ini/search_file.h"
#include "sorvane_version.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui/location_list.h"
#include "ui/search_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane {
namespace {

// The characters "Search in:" trims from each of its locations.
bool IsTrimmedSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\v') || c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

// Whether "Search in:" would read `folder` back as itself: it splits at ";"
// and trims each part.
bool FitsLocationsBox(const QString& folder) {
    return !folder.contains(QLatin1Char(';')) && !IsTrimmedSpace(folder.front()) &&
           !IsTrimmedSpace(folder.back());
}

QString Text(const CSorvaneDlg& window, int id) {
    return QString::fromStdString(LoadLanguageString(window.LanguageName(), id));
}

}  // namespace

StartRequest ParseStartArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    // Named here: the help is also given before the application exists.
    parser.setApplicationDescription(
        QStringLiteral("Finds files and folders by name, date, size and content."));
    // Options of its own rather than addHelpOption: every option the parser
    // knows must be answered here, or it would open the window unseen.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QStringLiteral("Search in these folders: they fill \"Search in:\"."),
        QStringLiteral("[FOLDER...]"));
    parser.addPositionalArgument(
        QStringLiteral("FILE.qvr"),
        QStringLiteral("Load this search file, as File > Load Settings does."),
        QStringLiteral("[FILE.qvr]"));
    StartRequest request;
    // Help and version are answered even beside a wrong option: before Qt
    // has taken its own options out, those count as wrong here.
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help)) {
        request.exitNow = true;
        // The parser takes the program's name from the application, which
        // does not exist yet: the usage line is written here.
        const QString text = parser.helpText();
        request.output = QStringLiteral("Usage: sorvane [options] [FOLDER...] [FILE.qvr]") +
                         text.mid(text.indexOf(QLatin1Char('\n')));
        return request;
    }
    if (parser.isSet(version)) {
        request.exitNow = true;
        request.output =
            QStringLiteral("sorvane ") + QString::fromUtf8(kVersion) + QLatin1Char('\n');
        return request;
    }
    if (!parsed) {
        request.exitNow = true;
        request.exitCode = 2;
        request.error = QStringLiteral("sorvane: ") + parser.errorText() +
                        QStringLiteral("\nTry 'sorvane --help' for more information.\n");
        return request;
    }
    request.paths = parser.positionalArguments();
    return request;
}

StartPaths ClassifyStartPaths(const QStringList& paths, const QString& currentFolder) {
    StartPaths result;
    const QDir current(currentFolder);
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QString absolute = QDir::cleanPath(current.absoluteFilePath(path));
        const QFileInfo info(absolute);
        if (info.isDir()) {
            if (!FitsLocationsBox(absolute))
                result.problems.push_back({ids::kTextStartFolderUnusable, absolute});
            else if (!result.folders.contains(absolute))
                result.folders.push_back(absolute);
        } else if (absolute.endsWith(QStringLiteral(".qvr"), Qt::CaseInsensitive)) {
            result.searchFiles.push_back(absolute);
        } else if (info.exists() || info.isSymLink()) {
            result.problems.push_back({ids::kTextStartNotSearchFile, absolute});
        } else {
            result.problems.push_back({ids::kTextStartFolderMissing, absolute});
        }
    }
    return result;
}

void OpenStartPaths(CSorvaneDlg& window, const QStringList& paths) {
    const StartPaths start = ClassifyStartPaths(paths, QDir::currentPath());
    QStringList unread;
    for (const QString& file : start.searchFiles) {
        const int error = window.LoadSearchFileFrom(QFile::encodeName(file).toStdString());
        if (error == kNotSearchFile)
            unread << Text(window, ids::kTextNotSearchFile) + QLatin1Char('\n') + file;
        else if (error != 0)
            unread << Text(window, ids::kTextStartFileUnreadable) + QLatin1Char('\n') + file +
                          QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(error));
    }
    if (!start.folders.isEmpty()) {
        QString locations;
        for (const QString& folder : start.folders)
            locations = AppendedLocation(locations, folder);
        CSearch& search = window.Tabs().SearchPage();
        search.LocationsBox()->setEditText(locations);
        window.SelectPage(0);
        // Ready to type the names; timer 0 gives the focus back to the
        // control that had it last, this one.
        search.PatternBox()->setFocus(Qt::OtherFocusReason);
    }
    // In the language the window speaks once a search file has set it.
    QStringList parts;
    for (const StartPaths::Problem& problem : start.problems)
        parts << Text(window, problem.textId) + QLatin1Char('\n') + problem.path;
    parts << unread;
    if (parts.isEmpty())
        return;
    const QString message = parts.join(QStringLiteral("\n\n"));
    // Said over the shown window, once its waiting events have run.
    QTimer::singleShot(0, &window, [&window, message] {
        window.Services().ShowMessage(&window, message, PlatformServices::MessageKind::Error);
    });
}

std::unique_ptr<CSorvaneDlg> OpenMainWindow(PlatformServices& services, SearchWorkFactory makeWork,
                                            const QStringList& paths) {
    auto window = std::make_unique<CSorvaneDlg>(services, std::move(makeWork));
    window->show();
    OpenStartPaths(*window, paths);
    return window;
}

}  // namespace sorvane
