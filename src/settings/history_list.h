#pragma once

#include <QString>

class QComboBox;

namespace sorvane {

// Puts `text` (normally the box's edit text, untrimmed) on top of the box's
// drop-down list: the first entry exactly equal to it is removed, and a
// non-empty text is inserted at position 0 and becomes the edit text. The
// list has no length limit here; the store keeps its first 99 entries.
void AddToHistory(QComboBox& box, const QString& text);

// As AddToHistory, but the entry removed is the first one that differs from
// `text` at most in the case of the letters a-z; the text keeps its own case.
void AddToHistoryIgnoreCase(QComboBox& box, const QString& text);

// True when `a` and `b` are equal once the letters a-z are upper-cased; every
// other character must match exactly.
bool EqualIgnoringAsciiCase(const QString& a, const QString& b);

}  // namespace sorvane
