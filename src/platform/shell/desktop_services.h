#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include <functional>
#include <memory>
#include <string>

#include "platform/shell/platform_services.h"

namespace sorvane {

// The real desktop: Qt dialogs, xdg-open run directly (its exit code tells
// the reason of a failure), the freedesktop trash, the D-Bus file manager
// and the system clipboard. Lives on the user-interface thread.
class DesktopServices : public PlatformServices {
public:
    void SetLanguage(std::string_view languageName) override;
    Answer ShowMessage(QWidget* parent, const QString& text, MessageKind kind) override;
    std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title,
                                            const std::string& startFolder) override;
    std::optional<std::string> ChooseFileToOpen(QWidget* parent, const QString& title,
                                                const QString& filter) override;
    std::optional<SaveChoice> ChooseFileToSave(QWidget* parent, const QString& title,
                                               const QStringList& filters) override;
    QString OpenPath(const std::string& path) override;
    QString OpenUrl(const QString& url) override;
    QString ShowInFolder(const std::string& entry, const std::string& folder) override;
    std::vector<QString> MoveToTrash(const std::vector<std::string>& paths) override;
    std::vector<QString> DeletePermanently(const std::vector<std::string>& paths) override;
    void ShowProperties(QWidget* parent, const std::vector<std::string>& paths,
                        const QStringList& titles) override;
    void CopyPathsToClipboard(const std::vector<std::string>& paths) override;
    Qt::DropAction DragPaths(QWidget* source, const std::vector<std::string>& paths) override;
    QIcon IconFor(const std::string& path, bool isFolder) override;

private:
    // Reports a failure the opener gives later, while these services live.
    std::function<void(int waitStatus)> ReportLater(const QString& subject);

    std::string m_languageName;
    // Dropped with the services: a late report finds them gone.
    std::shared_ptr<DesktopServices*> m_self = std::make_shared<DesktopServices*>(this);
    // Icons by MIME type name; the folder icon under an empty key. Looking a
    // type up by name never touches the disk, so a repaint stays cheap.
    QHash<QString, QIcon> m_icons;
    QMimeDatabase m_mimeDatabase;
};

}  // namespace sorvane
