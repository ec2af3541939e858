#pragma once

#include "engine/search_options.h"
#include "ui/option_page.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace sorvane {

// Page "Date/Size" (dialog 159): a modification-date range of two date and
// two time pickers, and a size range of two digit-only edits with units.
class CDateSize : public OptionPage {
    Q_OBJECT

public:
    explicit CDateSize(const DialogUnits& units, QWidget* parent = nullptr);

    // The pickers and "Today" follow "Search for Date", the size edits and
    // units follow "Search for Size".
    void UpdateControls();
    // Both boxes unchecked, the range today, sizes "0", units "B".
    void ResetControls();
    // Both dates today, the From time 00:00:00, the To time 23:59:59.
    void SetToday();

    // The From and To bounds as the pickers show them.
    LocalDateTime DateFrom() const;
    LocalDateTime DateTo() const;

    // Reads the date and size options of this page into `options`: a size
    // edit without a number reads 0, a unit list without a selection SizeUnit::NoUnit.
    void ReadInto(SearchOptions& options) const;
    // Sets the date and size options of this page from `options` and
    // refreshes the dependent controls.
    void Apply(const SearchOptions& options);

    QCheckBox* SearchForDate() const { return m_searchForDate; }
    QCheckBox* SearchForSize() const { return m_searchForSize; }
    QPushButton* TodayButton() const { return m_today; }
    QDateEdit* DateFromPicker() const { return m_dateFrom; }
    QDateEdit* DateToPicker() const { return m_dateTo; }
    QTimeEdit* TimeFromPicker() const { return m_timeFrom; }
    QTimeEdit* TimeToPicker() const { return m_timeTo; }
    QLineEdit* SizeFrom() const { return m_sizeFrom; }
    QLineEdit* SizeTo() const { return m_sizeTo; }
    QComboBox* SizeFromUnit() const { return m_sizeFromUnit; }
    QComboBox* SizeToUnit() const { return m_sizeToUnit; }
    QLabel* DateFromLabel() const { return m_dateFromLabel; }
    QLabel* DateToLabel() const { return m_dateToLabel; }
    QLabel* SizeFromLabel() const { return m_sizeFromLabel; }
    QLabel* SizeToLabel() const { return m_sizeToLabel; }

private:
    QDateEdit* DatePicker(const TemplateControl& entry);
    QTimeEdit* TimePicker(const TemplateControl& entry);
    QLineEdit* SizeEdit(const TemplateControl& entry);
    QComboBox* UnitList(const TemplateControl& entry);

    QCheckBox* m_searchForDate;
    QPushButton* m_today;
    QDateEdit* m_dateFrom;
    QTimeEdit* m_timeFrom;
    QDateEdit* m_dateTo;
    QTimeEdit* m_timeTo;
    QCheckBox* m_searchForSize;
    QLineEdit* m_sizeFrom;
    QComboBox* m_sizeFromUnit;
    QLineEdit* m_sizeTo;
    QComboBox* m_sizeToUnit;
    QLabel* m_dateFromLabel;
    QLabel* m_dateToLabel;
    QLabel* m_sizeFromLabel;
    QLabel* m_sizeToLabel;
};

}  // namespace sorvane
