#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QMimeData;

namespace sorvane {

// Everything the GUI does that leaves the process or blocks on the user:
// dialogs, the desktop's file services, the clipboard. The program uses
// DesktopServices; tests install a fake. Paths are byte strings as the file
// system gives them (not always valid UTF-8).
class PlatformServices {
public:
    enum class MessageKind { Information, Error, YesNo };
    enum class Answer { Ok, Yes, No };

    virtual ~PlatformServices() = default;

    // The language of the window (a language name as the texts take it):
    // reasons the services give from now on, also those of a failure the
    // desktop reports later, are in it. Services that give no reasons of
    // their own ignore it.
    virtual void SetLanguage(std::string_view /*languageName*/) {}

    // Modal message box titled "Sorvane".
    virtual Answer ShowMessage(QWidget* parent, const QString& text, MessageKind kind) = 0;

    // Folder chooser with `title`, starting at `startFolder` when it names
    // one; nothing when cancelled.
    virtual std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title,
                                                    const std::string& startFolder) = 0;

    // A file to open, of the type `filter` names ("Name (*.ext)"); nothing
    // when cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(QWidget* parent, const QString& title,
                                                        const QString& filter) = 0;
    // A file to write: its path and the position in `filters` of the file
    // type chosen with it (a name typed without an extension gets that
    // type's); nothing when cancelled.
    struct SaveChoice {
        std::string path;
        int type = 0;
    };
    virtual std::optional<SaveChoice> ChooseFileToSave(QWidget* parent, const QString& title,
                                                       const QStringList& filters) = 0;

    // Opens a file in its associated program, or a folder in the file
    // manager, handing on the path's own bytes. Returns the reason when it
    // cannot be started, empty otherwise; a failure the desktop reports
    // later is shown by the service itself in an error box.
    virtual QString OpenPath(const std::string& path) = 0;

    // Opens an address (https:, mailto:) with the desktop's handler for it,
    // the web browser for a web page. Failures as for OpenPath.
    virtual QString OpenUrl(const QString& url) = 0;

    // Shows `entry` selected in its folder `folder` in the desktop's file
    // manager; where none answers, opens the folder as OpenPath does.
    // Returns the reason when nothing could be started, empty otherwise.
    virtual QString ShowInFolder(const std::string& entry, const std::string& folder) = 0;

    // Moves each path to the trash, or deletes it for good. Returns one
    // error text per path that failed (path first), empty when all went.
    virtual std::vector<QString> MoveToTrash(const std::vector<std::string>& paths) = 0;
    virtual std::vector<QString> DeletePermanently(const std::vector<std::string>& paths) = 0;

    // One properties sheet for all given entries; `titles` name its columns
    // where the sheet is one of ours: name, folder, size, modified, created
    // and permissions.
    virtual void ShowProperties(QWidget* parent, const std::vector<std::string>& paths,
                                const QStringList& titles) = 0;

    // Puts the paths on the clipboard as a file list.
    virtual void CopyPathsToClipboard(const std::vector<std::string>& paths) = 0;

    // Drags the paths out of `source` as a file list, offering copy and
    // move; returns when the drop is done with what the target did
    // (Qt::IgnoreAction when cancelled or refused).
    virtual Qt::DropAction DragPaths(QWidget* source, const std::vector<std::string>& paths) = 0;

    // The icon for an entry, by its type; cached, never blocking per repaint.
    virtual QIcon IconFor(const std::string& path, bool isFolder) = 0;
};

}  // namespace sorvane
