#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace sorvane {

class PlatformServices;
class ResultListView;

// What the user does with found entries: open, show the folder, copy,
// delete, properties, drag. Each works on rows of the list and hands the
// rows' full paths (the file system's bytes) to the platform services;
// `owner` is the window that owns the message boxes.
class ItemActions {
public:
    ItemActions(ResultListView& list, PlatformServices& services, QWidget* owner);

    // Opens `path` unless it no longer exists; a failure shows the system's
    // reason in an error box. Returns false when nothing was opened.
    bool OpenEntry(const std::string& path);
    // Opens every selected row; several only after `question` (its "%d" the
    // number of rows) was answered Yes.
    void OpenSelected(const QString& question);
    // Opens row `row` alone (a double click).
    void OpenRow(int row);
    // Shows the selection-mark row's entry selected in its folder (the
    // folder alone where no file manager answers).
    void ShowFolder();
    // Puts the selected rows on the clipboard as a file list (an empty list
    // when none is selected).
    void CopySelected();
    // After our own question in `languageName`: moves the selected entries
    // to the trash, or with `permanently` deletes them for good. Failures
    // are shown, one line per entry. The rows stay in the list.
    void DeleteSelected(std::string_view languageName, bool permanently);
    // One properties sheet for all selected rows, its column titles (where
    // the sheet is ours) in `languageName`.
    void ShowProperties(std::string_view languageName);
    // Drags the selected rows out; after a copy or move, the selected rows
    // whose entries are gone leave the list.
    void DragSelected();

    // Full paths of the selected rows in ascending list position.
    std::vector<std::string> SelectedPaths() const;

private:
    ResultListView& m_list;
    PlatformServices& m_services;
    QWidget* m_owner;
};

}  // namespace sorvane
