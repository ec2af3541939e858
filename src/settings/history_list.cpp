#include "settings/history_list.h"

#include <QComboBox>

#include <functional>

namespace sorvane {

namespace {

QChar AsciiUpper(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(static_cast<char16_t>(u - (u'a' - u'A'))) : c;
}

void AddWithMatch(QComboBox& box, const QString& text,
                  const std::function<bool(const QString&, const QString&)>& equal) {
    // Only the first equal entry goes; further copies (from a hand-edited
    // file) stay, as they were.
    for (int i = 0; i < box.count(); ++i) {
        if (equal(box.itemText(i), text)) {
            box.removeItem(i);
            break;
        }
    }
    if (!text.isEmpty())
        box.insertItem(0, text);
    // Removing or inserting the current entry can change the edit text; the
    // box keeps showing the text that was added.
    if (box.isEditable())
        box.setEditText(text);
}

}  // namespace

bool EqualIgnoringAsciiCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

void LoadHistoryList(QComboBox& box, const StoredHistory& history, HistoryOrder order) {
    const QString edit =
        history.editText.empty() ? box.currentText() : QString::fromStdString(history.editText);
    for (const std::string& stored : history.entries) {
        const QString entry = QString::fromStdString(stored);
        int place = box.count();
        if (order == HistoryOrder::Sorted) {
            place = 0;
            while (place < box.count() &&
                   QString::compare(box.itemText(place), entry, Qt::CaseInsensitive) <= 0)
                ++place;
        }
        box.insertItem(place, entry);
    }
    // Filling an empty box makes its first entry current, and with it the
    // edit text; the stored edit text (or none) is what the box shows.
    box.setCurrentIndex(-1);
    box.setEditText(edit);
}

StoredHistory SaveHistoryList(const QComboBox& box) {
    StoredHistory history;
    for (int i = 0; i < box.count(); ++i)
        history.entries.push_back(box.itemText(i).toStdString());
    history.editText = box.currentText().toStdString();
    return history;
}

void ClearHistoryList(QComboBox& box) {
    box.clear();
    box.clearEditText();
}

void AddToHistory(QComboBox& box, const QString& text) {
    AddWithMatch(box, text, [](const QString& a, const QString& b) { return a == b; });
}

void AddToHistoryIgnoreCase(QComboBox& box, const QString& text) {
    AddWithMatch(box, text, &EqualIgnoringAsciiCase);
}

}  // namespace sorvane
