#pragma once

#include <QStringList>

#include <string>
#include <vector>

class QWidget;

namespace sorvane {

// One properties sheet for all `paths`: the desktop file manager's own
// (org.freedesktop.FileManager1.ShowItemProperties) when one answers on the
// session bus, otherwise a small dialog of ours listing name, folder, size,
// dates and permissions of each entry. Does not wait for the file manager.
// `titles` name the dialog's six columns, in the window's language.
void ShowFileProperties(QWidget* parent, const std::vector<std::string>& paths,
                        const QStringList& titles);

// The dialog of ours, shown without the file manager.
void ShowOwnPropertiesDialog(QWidget* parent, const std::vector<std::string>& paths,
                             const QStringList& titles);

}  // namespace sorvane
