/*
 * Extends a folder list without repeating an entry: "/a; /b" stays unchanged for "/b" and becomes
 * "/a; /b;/c" for "/c".
 */
#include "ui/location_list.h"

#include <QStringList>

namespace sorvane {

QString AppendedLocation(const QString& locations, const QString& folder) {
    for (const QString& part : locations.split(QLatin1Char(';'))) {
        if (part.trimmed() == folder)
            return locations;
    }
    if (locations.isEmpty())
        return folder;
    return locations + QLatin1Char(';') + folder;
}

}  // namespace sorvane
