#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include "engine/search_options.h"
#include "texts/resource_ids.h"
#include "ui/option_page.h"

namespace sorvane {

// Page "Date/Size" (dialog 159): a modification-date range of two date and
// two time pickers, and a size range of two digit-only edits with units
// (DateSizePageRows).
class CDateSize : public OptionPage {
    Q_OBJECT

public:
    explicit CDateSize(const DialogUnits& units, QWidget* parent = nullptr);

    // Both boxes unchecked, the range today, sizes "0", units "B".
    void ResetControls() override;
    // Both dates today, the From time 00:00:00, the To time 23:59:59.
    void SetToday();

    // The From and To bounds as the pickers show them.
    LocalDateTime DateFrom() const;
    LocalDateTime DateTo() const;

    QCheckBox* SearchForDate() const { return Find<QCheckBox>(ids::kSearchForDate); }
    QCheckBox* SearchForSize() const { return Find<QCheckBox>(ids::kSearchForSize); }
    QDateEdit* DateFromPicker() const { return Find<QDateEdit>(ids::kDateFrom); }
    QDateEdit* DateToPicker() const { return Find<QDateEdit>(ids::kDateTo); }
    QTimeEdit* TimeFromPicker() const { return Find<QTimeEdit>(ids::kTimeFrom); }
    QTimeEdit* TimeToPicker() const { return Find<QTimeEdit>(ids::kTimeTo); }
    QLineEdit* SizeFrom() const { return Find<QLineEdit>(ids::kSizeFrom); }
    QLineEdit* SizeTo() const { return Find<QLineEdit>(ids::kSizeTo); }
    QComboBox* SizeFromUnit() const { return Find<QComboBox>(ids::kSizeFromUnit); }
    QComboBox* SizeToUnit() const { return Find<QComboBox>(ids::kSizeToUnit); }
};

}  // namespace sorvane
