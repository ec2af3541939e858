#pragma once

class QWidget;

namespace sorvane {

struct OptionRow;
struct SearchOptions;

// The control `row` describes, a child of `page`, showing its caption in
// English until the page is labelled.
QWidget* MakeOptionControl(const OptionRow& row, QWidget* page);

// Reads what `control` shows into the row's field of `options`; a control
// without a field reads nothing. A size edit without a number reads 0, a
// unit list without a selection SizeUnit::NoUnit.
void ReadControl(const OptionRow& row, const QWidget& control, SearchOptions& options);

// Shows the row's field of `options` on `control`. History boxes keep their
// text (the histories hold it); a picker that already shows its part of a
// date is left alone, so that applying stored settings without a date does
// not touch it.
void ShowValue(const OptionRow& row, QWidget& control, const SearchOptions& options);

// Puts `control` back to its start: check boxes unchecked, sizes "0",
// units "B", drop-down lists at their first item. Boxes keep their text and pickers their date.
void ResetControl(const OptionRow& row, QWidget& control);

}  // namespace sorvane
