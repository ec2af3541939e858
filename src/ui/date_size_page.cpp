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

#include "ui/dialog_templates.h"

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
                            kDateSizePageTemplate.searchForDate);
    m_today = Place(new QPushButton(QStringLiteral("Today"), this), kDateSizePageTemplate.today);
    m_dateFrom = DatePicker(kDateSizePageTemplate.dateFrom);
    m_timeFrom = TimePicker(kDateSizePageTemplate.timeFrom);
    m_dateTo = DatePicker(kDateSizePageTemplate.dateTo);
    m_timeTo = TimePicker(kDateSizePageTemplate.timeTo);
    m_searchForSize = Place(new QCheckBox(QStringLiteral("Search for Size"), this),
                            kDateSizePageTemplate.searchForSize);
    m_sizeFrom = SizeEdit(kDateSizePageTemplate.sizeFrom);
    m_sizeFromUnit = UnitList(kDateSizePageTemplate.sizeFromUnit);
    m_sizeTo = SizeEdit(kDateSizePageTemplate.sizeTo);
    m_sizeToUnit = UnitList(kDateSizePageTemplate.sizeToUnit);
    m_dateFromLabel =
        Place(new QLabel(QStringLiteral("From"), this), kDateSizePageTemplate.dateFromLabel);
    m_dateToLabel =
        Place(new QLabel(QStringLiteral("To"), this), kDateSizePageTemplate.dateToLabel);
    m_sizeFromLabel =
        Place(new QLabel(QStringLiteral("From"), this), kDateSizePageTemplate.sizeFromLabel);
    m_sizeToLabel =
        Place(new QLabel(QStringLiteral("To"), this), kDateSizePageTemplate.sizeToLabel);
    // A screen reader names each date picker and size edit by its label.
    m_dateFromLabel->setBuddy(m_dateFrom);
    m_dateToLabel->setBuddy(m_dateTo);
    m_sizeFromLabel->setBuddy(m_sizeFrom);
    m_sizeToLabel->setBuddy(m_sizeTo);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    Place(divider, kDateSizePageTemplate.divider);

    connect(m_searchForDate, &QCheckBox::clicked, this, &CDateSize::UpdateControls);
    connect(m_searchForSize, &QCheckBox::clicked, this, &CDateSize::UpdateControls);
    connect(m_today, &QPushButton::clicked, this, &CDateSize::SetToday);
    ResetControls();
}

QDateEdit* CDateSize::DatePicker(const TemplateControl& entry) {
    auto* picker = Place(new OneStopPicker<QDateEdit>(this), entry);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(true);
    picker->setAlignment(Qt::AlignRight);
    return picker;
}

QTimeEdit* CDateSize::TimePicker(const TemplateControl& entry) {
    auto* picker = Place(new OneStopPicker<QTimeEdit>(this), entry);
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setAlignment(Qt::AlignRight);
    return picker;
}

QLineEdit* CDateSize::SizeEdit(const TemplateControl& entry) {
    auto* edit = Place(new QLineEdit(this), entry);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QComboBox* CDateSize::UnitList(const TemplateControl& entry) {
    auto* list = new QComboBox(this);
    for (const char* unit : kUnitNames)
        list->addItem(QString::fromLatin1(unit));
    return Place(list, entry);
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
