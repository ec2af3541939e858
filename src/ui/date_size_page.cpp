#include "ui/date_size_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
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

}  // namespace

CDateSize::CDateSize(const DialogUnits& units, QWidget* parent) : OptionPage(units, parent) {
    // Created in template order, which is the Tab order.
    m_searchForDate = Place(new QCheckBox(QStringLiteral("Search for Date"), this),
                            ids::kSearchForDate, units.ToPixels(7, 7, 77, 10));
    m_today = Place(new QPushButton(QStringLiteral("Today"), this), ids::kTodayButton,
                    units.ToPixels(88, 7, 37, 14));
    m_dateFrom = DatePicker(ids::kDateFrom, units.ToPixels(7, 30, 66, 15));
    m_timeFrom = TimePicker(ids::kTimeFrom, units.ToPixels(76, 30, 50, 15));
    m_dateTo = DatePicker(ids::kDateTo, units.ToPixels(7, 61, 66, 15));
    m_timeTo = TimePicker(ids::kTimeTo, units.ToPixels(76, 61, 50, 15));
    m_searchForSize = Place(new QCheckBox(QStringLiteral("Search for Size"), this),
                            ids::kSearchForSize, units.ToPixels(144, 7, 77, 10));
    m_sizeFrom = SizeEdit(ids::kSizeFrom, units.ToPixels(144, 30, 40, 13));
    m_sizeFromUnit = UnitList(ids::kSizeFromUnit, units.ToPixels(190, 30, 27, 60));
    m_sizeTo = SizeEdit(ids::kSizeTo, units.ToPixels(144, 61, 40, 13));
    m_sizeToUnit = UnitList(ids::kSizeToUnit, units.ToPixels(190, 61, 27, 60));
    m_dateFromLabel = Place(new QLabel(QStringLiteral("From"), this), ids::kDateFromLabel,
                            units.ToPixels(7, 19, 71, 8));
    m_dateToLabel = Place(new QLabel(QStringLiteral("To"), this), ids::kDateToLabel,
                          units.ToPixels(7, 50, 71, 8));
    m_sizeFromLabel = Place(new QLabel(QStringLiteral("From"), this), ids::kSizeFromLabel,
                            units.ToPixels(144, 19, 40, 8));
    m_sizeToLabel = Place(new QLabel(QStringLiteral("To"), this), ids::kSizeToLabel,
                          units.ToPixels(144, 50, 40, 8));
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(units.X(134), units.Y(7), 2, units.Y(76));

    connect(m_searchForDate, &QCheckBox::clicked, this, &CDateSize::UpdateControls);
    connect(m_searchForSize, &QCheckBox::clicked, this, &CDateSize::UpdateControls);
    connect(m_today, &QPushButton::clicked, this, &CDateSize::SetToday);
    ResetControls();
}

QDateEdit* CDateSize::DatePicker(int id, QRect rect) {
    auto* picker = Place(new QDateEdit(this), id, rect);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(true);
    picker->setAlignment(Qt::AlignRight);
    return picker;
}

QTimeEdit* CDateSize::TimePicker(int id, QRect rect) {
    auto* picker = Place(new QTimeEdit(this), id, rect);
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

}  // namespace sorvane
