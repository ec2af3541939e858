#pragma once

#include <QString>

#include <string>
#include <vector>

namespace sorvane {

// Moves each path into the freedesktop trash: the home trash
// ($XDG_DATA_HOME/Trash) for entries on its file system, otherwise
// $topdir/.Trash/$uid or $topdir/.Trash-$uid of the entry's mount (created
// with mode 0700 when missing). Each entry gets a unique name in files/ (its
// own, numbered on a clash, shortened where NAME.trashinfo would be too long
// a name) and an info/NAME.trashinfo with its original path and deletion
// date; the move is one rename(2), so an entry is either trashed whole or
// left in place.
// Returns one text per path that failed ("path: reason").
std::vector<QString> MoveEntriesToTrash(const std::vector<std::string>& paths);

// Deletes each path for good, a folder with everything in it, without
// following symbolic links. Returns one text per path that failed.
std::vector<QString> DeleteEntries(const std::vector<std::string>& paths);

// The percent-encoded form of a path's bytes ("/" kept), as trash info files
// and URI lists carry it.
QByteArray PercentEncodedPath(const std::string& path);

// The error text for `path` with the system's reason `errorNumber`.
QString EntryError(const std::string& path, int errorNumber);

}  // namespace sorvane
