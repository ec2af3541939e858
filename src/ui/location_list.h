#pragma once

#include <QString>

namespace sorvane {

// The "Search in:" text after "+" chose `folder`: unchanged when one of its
// ";"-separated parts, trimmed, equals `folder` exactly (letter case counts);
// otherwise `folder` appended after a ";" (none when the text is empty).
QString AppendedLocation(const QString& locations, const QString& folder);

}  // namespace sorvane
