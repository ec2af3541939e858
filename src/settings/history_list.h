#pragma once

#include <QString>

#include "settings/ini/stored_settings.h"

class QComboBox;

namespace sorvane {

// How LoadHistoryList places entries: appended in stored order, or each at
// its alphabetical place without regard to case (the content box's sorted
// list).
enum class HistoryOrder { AsStored, Sorted };

// Adds the stored entries to the box (which callers have emptied) and makes
// the stored edit text, when there is one, the box's edit text; the box's
// edit text stays as it was otherwise.
void LoadHistoryList(QComboBox& box, const StoredHistory& history, HistoryOrder order);

// The box's entries, top first, and its edit text, as the store keeps them.
StoredHistory SaveHistoryList(const QComboBox& box);

// Empties the box's list and its edit text. (The stored history is the
// caller's to remove.)
void ClearHistoryList(QComboBox& box);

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
