#include "ui/date_size_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

#include "texts/resource_ids.h"

namespace sorvane {
namespace {

LocalDateTime Combined(const QDate& date, const QTime& time) {
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

// A picker that already shows its part of `value` is left alone, so that
// applying stored settings without a date does not touch the pickers.
void SetPickers(QDateEdit& date, QTimeEdit& time, const LocalDateTime& value) {
    if (const QDate day(value.year, value.month, value.day); date.date() != day)
        date.setDate(day);
    if (const QTime clock(value.hour, value.minute, value.second); time.time() != clock)
        time.setTime(clock);
}

std::uint32_t SizeField(const QLineEdit& edit) {
    return ParseSizeField(edit.text().toStdString());
}

// A date or time picker that is one Tab stop: Tab and Shift+Tab leave it
// whichever field is selected, and the Left and Right arrow keys move from
// field to field.
template <class Picker>
class OneStopPicker : public Picker {
public:
    using Picker::Picker;

protected:
    // Skips the picker's own handling, which moves Tab from field to field:
    // Tab leaves the picker, as from any other one-stop control.
    bool focusNextPrevChild(bool next) override {
        return QWidget::focusNextPrevChild(next);  // NOLINT(bugprone-parent-virtual-call)
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool left = event->key() == Qt::Key_Left;
        if ((left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier) {
            const int index = this->currentSectionIndex() + (left ? -1 : 1);
            if (index >= 0 && index < this->sectionCount()) {
                this->setCurrentSectionIndex(index);
                this->setSelectedSection(this->currentSection());
            }
            event->accept();
            return;
        }
        Picker::keyPressEvent(event);
    }
};

}  // namespace

CDateSize::CDateSize(const DialogUnits& units, QWidget* parent) : OptionPage(units, parent) {
    // Created in template order, which is the Tab order.
    m_searchForDate = Place(new QCheckBox(QStringLiteral("Search for Date"), this),
                            ids::kSearchForDate, QRect(7, 7, 77, 10));
    m_today = Place(new QPushButton(QStringLiteral("Today"), this), ids::kTodayButton,
                    QRect(88, 7, 37, 14));
    m_dateFrom = DatePicker(ids::kDateFrom, QRect(7, 30, 66, 15));
    m_timeFrom = TimePicker(ids::kTimeFrom, QRect(76, 30, 50, 15));
    m_dateTo = DatePicker(ids::kDateTo, QRect(7, 61, 66, 15));
    m_timeTo = TimePicker(ids::kTimeTo, QRect(76, 61, 50, 15));
    m_searchForSize = Place(new QCheckBox(QStringLiteral("Search for Size"), this),
                            ids::kSearchForSize, QRect(144, 7, 77, 10));
    m_sizeFrom = SizeEdit(ids::kSizeFrom, QRect(144, 30, 40, 13));
    m_sizeFromUnit = UnitList(ids::kSizeFromUnit, QRect(190, 30, 27, 60));
    m_sizeTo = SizeEdit(ids::kSizeTo, QRect(144, 61, 40, 13));
    m_sizeToUnit = UnitList(ids::kSizeToUnit, QRect(190, 61, 27, 60));
    m_dateFromLabel =
        Place(new QLabel(QStringLiteral("From"), this), ids::kDateFromLabel, QRect(7, 19, 71, 8));
    m_dateToLabel =
        Place(new QLabel(QStringLiteral("To"), this), ids::kDateToLabel, QRect(7, 50, 71, 8));
    m_sizeFromLabel =
        Place(new QLabel(QStringLiteral("From"), this), ids::kSizeFromLabel, QRect(144, 19, 40, 8));
    m_sizeToLabel =
        Place(new QLabel(QStringLiteral("To"), this), ids::kSizeToLabel, QRect(144, 50, 40, 8));
    // A screen reader names each date picker and size edit by its label.
    m_dateFromLabel->setBuddy(m_dateFrom);
    m_dateToLabel->setBuddy(m_dateTo);
    m_sizeFromLabel->setBuddy(m_sizeFrom);
    m_sizeToLabel->setBuddy(m_sizeTo);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    Place(divider, -1, QRect(134, 7, 1, 76), 2);

    connect(m_searchForDate, &QCheckBox::clicked, this, &CDateSize::UpdateControls);
    connect(m_searchForSize, &QCheckBox::clicked, this, &CDateSize::UpdateControls);
    connect(m_today, &QPushButton::clicked, this, &CDateSize::SetToday);
    ResetControls();
}

QDateEdit* CDateSize::DatePicker(int id, QRect rect) {
    auto* picker = Place(new OneStopPicker<QDateEdit>(this), id, rect);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(true);
    picker->setAlignment(Qt::AlignRight);
    return picker;
}

QTimeEdit* CDateSize::TimePicker(int id, QRect rect) {
    auto* picker = Place(new OneStopPicker<QTimeEdit>(this), id, rect);
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setAlignment(Qt::AlignRight);
    return picker;
}

QLineEdit* CDateSize::SizeEdit(int id, QRect rect) {
    auto* edit = Place(new QLineEdit(this), id, rect);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QComboBox* CDateSize::UnitList(int id, QRect rect) {
    auto* list = new QComboBox(this);
    for (const char* unit : kUnitNames)
        list->addItem(QString::fromLatin1(unit));
    return Place(list, id, rect);
}

void CDateSize::UpdateControls() {
    const bool date = m_searchForDate->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(m_dateFrom), static_cast<QWidget*>(m_dateTo),
                             static_cast<QWidget*>(m_timeFrom), static_cast<QWidget*>(m_timeTo),
                             static_cast<QWidget*>(m_today)})
        control->setEnabled(date);
    const bool size = m_searchForSize->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(m_sizeFrom), static_cast<QWidget*>(m_sizeTo),
          static_cast<QWidget*>(m_sizeFromUnit), static_cast<QWidget*>(m_sizeToUnit)})
        control->setEnabled(size);
}

void CDateSize::ResetControls() {
    m_searchForDate->setChecked(false);
    SetToday();
    m_searchForSize->setChecked(false);
    m_sizeFrom->setText(QStringLiteral("0"));
    m_sizeFromUnit->setCurrentIndex(0);
    m_sizeTo->setText(QStringLiteral("0"));
    m_sizeToUnit->setCurrentIndex(0);
    UpdateControls();
}

void CDateSize::SetToday() {
    const QDate today = QDate::currentDate();
    m_dateFrom->setDate(today);
    m_dateTo->setDate(today);
    m_timeFrom->setTime(QTime(0, 0, 0));
    m_timeTo->setTime(QTime(23, 59, 59));
}

LocalDateTime CDateSize::DateFrom() const {
    return Combined(m_dateFrom->date(), m_timeFrom->time());
}

LocalDateTime CDateSize::DateTo() const {
    return Combined(m_dateTo->date(), m_timeTo->time());
}

void CDateSize::ReadInto(SearchOptions& options) const {
    options.searchForDate = m_searchForDate->isChecked();
    options.dateFrom = DateFrom();
    options.dateTo = DateTo();
    options.searchForSize = m_searchForSize->isChecked();
    options.sizeFrom = SizeField(*m_sizeFrom);
    options.sizeFromUnit = SizeUnitAt(m_sizeFromUnit->currentIndex());
    options.sizeTo = SizeField(*m_sizeTo);
    options.sizeToUnit = SizeUnitAt(m_sizeToUnit->currentIndex());
}

void CDateSize::Apply(const SearchOptions& options) {
    m_searchForDate->setChecked(options.searchForDate);
    SetPickers(*m_dateFrom, *m_timeFrom, options.dateFrom);
    SetPickers(*m_dateTo, *m_timeTo, options.dateTo);
    m_searchForSize->setChecked(options.searchForSize);
    m_sizeFrom->setText(QString::number(options.sizeFrom));
    m_sizeFromUnit->setCurrentIndex(SizeUnitIndex(options.sizeFromUnit));
    m_sizeTo->setText(QString::number(options.sizeTo));
    m_sizeToUnit->setCurrentIndex(SizeUnitIndex(options.sizeToUnit));
    UpdateControls();
}

}  // namespace sorvane
