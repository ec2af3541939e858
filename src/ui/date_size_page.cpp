/*
 * Builds the date and size page from its table rows plus a divider, and starts it in the same
 * state that a later reset restores.
 */
#include "ui/date_size_page.h"

#include <QFrame>
#include <QPushButton>

#include "ui/dialog_templates.h"

namespace sorvane {

CDateSize::CDateSize(const DialogUnits& units, QWidget* parent)
    : OptionPage(units, DateSizePageRows(), parent) {
    // The line between the date and the size options; it takes no focus.
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    Place(divider, kDateSizeDivider);

    connect(Find<QPushButton>(ids::kTodayButton), &QPushButton::clicked, this,
            &CDateSize::SetToday);
    ResetControls();
}

void CDateSize::ResetControls() {
    OptionPage::ResetControls();
    // Runs after the base reset, so today's range replaces whatever that left in the pickers.
    SetToday();
}

void CDateSize::SetToday() {
    const QDate today = QDate::currentDate();
    DateFromPicker()->setDate(today);
    DateToPicker()->setDate(today);
    TimeFromPicker()->setTime(QTime(0, 0, 0));
    TimeToPicker()->setTime(QTime(23, 59, 59));
}

LocalDateTime CDateSize::DateFrom() const {
    // A scratch SearchOptions goes through ReadInto, so the pickers are turned into a bound in one
    // place.
    SearchOptions options;
    ReadInto(options);
    return options.dateFrom;
}

LocalDateTime CDateSize::DateTo() const {
    SearchOptions options;
    ReadInto(options);
    return options.dateTo;
}

}  // namespace sorvane
