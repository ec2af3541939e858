/*
 * Makes the control for one row of the option table and carries values between that control and
 * the row's field in SearchOptions. The row's kind picks the widget class when a control is made
 * or reset, while the type of the member pointer in the row's field picks the cast when it is read
 * or shown. These casts are unchecked, so kind and field type must agree: a bool belongs to a
 * check box, a std::uint32_t to a size edit. The functions keep no state; a caller passes the same
 * row the control was made from.
 */
#include "ui/option_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

#include <type_traits>
#include <variant>

#include "options/option_table.h"
#include "texts/language_texts.h"

namespace sorvane {
namespace {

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
    // Takes over the plain arrow keys; other keys, and arrows with a modifier held, go to the
    // picker's own handling. An arrow at the outermost field does nothing: in "HH:mm:ss" Right on
    // the seconds gives index 3, which is not below the count of 3, and the selection stays.
    void keyPressEvent(QKeyEvent* event) override {
        const bool left = event->key() == Qt::Key_Left;
        if ((left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier) {
            const int index = this->currentSectionIndex() + (left ? -1 : 1);
            if (index >= 0 && index < this->sectionCount()) {
                this->setCurrentSectionIndex(index);
                // Making a field current only moves the cursor there; selecting it as well
                // highlights it, so that typed digits replace its value.
                this->setSelectedSection(this->currentSection());
            }
            // Accepted even where no field is left to move to, so that the key does not travel on
            // to the parent widget.
            event->accept();
            return;
        }
        Picker::keyPressEvent(event);
    }
};

// A row's text of 0 means a fixed caption, stored in the row as UTF-8 with its own length.
// OptionPage::ApplyTexts skips such rows, so the caption is the same in every language.
QString Caption(const OptionRow& row) {
    return row.text != 0 ? QString::fromStdString(LoadLanguageString(kLanguageEnglish, row.text))
                         : QString::fromUtf8(row.caption.data(), row.caption.size());
}

// An editable drop-down list whose entries only the program adds (the
// history lists), not the Enter key.
QComboBox* HistoryBox(QWidget* page) {
    auto* box = new QComboBox(page);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QDateEdit* DatePicker(QWidget* page) {
    auto* picker = new OneStopPicker<QDateEdit>(page);
    // The locale decides the order of day, month and year. OneStopPicker moves by field index, not
    // by field name, so the arrow keys follow whichever order is on screen.
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(true);
    picker->setAlignment(Qt::AlignRight);
    return picker;
}

QTimeEdit* TimePicker(QWidget* page) {
    auto* picker = new OneStopPicker<QTimeEdit>(page);
    // Shows each part ReadControl takes from the picker, seconds included, whatever the locale's
    // own time format.
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    picker->setAlignment(Qt::AlignRight);
    return picker;
}

QLineEdit* SizeEdit(QWidget* page) {
    auto* edit = new QLineEdit(page);
    // Lets the field be empty and sets no limit on the digits, so ParseSizeField has to cope with
    // both. The edit owns the validator.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QComboBox* UnitList(QWidget* page) {
    auto* list = new QComboBox(page);
    // An entry's position is the index that SizeUnitAt and SizeUnitIndex translate, so the order
    // of kUnitNames must match them.
    for (const char* unit : kUnitNames)
        list->addItem(QString::fromLatin1(unit));
    return list;
}

// A list of texts to choose one from, in English until the page is
// labelled. Its size hint follows the texts, so that the layout measures the
// longest item of each language.
QComboBox* DropDownList(const OptionRow& row, QWidget* page) {
    auto* list = new QComboBox(page);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The order of the row's items carries meaning: ShowValue uses the numeric value of the choice
    // as the index, so value 2 shows the third item.
    for (const int item : row.items)
        list->addItem(QString::fromStdString(LoadLanguageString(kLanguageEnglish, item)));
    return list;
}

// Compares whole member pointer types: kIs<bool, bool SearchOptions::*> is true. It selects the
// branch at compile time, and a field type that matches none does nothing.
template <class Field, class Member>
constexpr bool kIs = std::is_same_v<Member, Field SearchOptions::*>;

}  // namespace

QWidget* MakeOptionControl(const OptionRow& row, QWidget* page) {
    switch (row.kind) {
        case ControlKind::CheckBox:
            return new QCheckBox(Caption(row), page);
        case ControlKind::HistoryBox:
            return HistoryBox(page);
        case ControlKind::Button:
            return new QPushButton(Caption(row), page);
        case ControlKind::Label:
            return new QLabel(Caption(row), page);
        case ControlKind::DatePicker:
            return DatePicker(page);
        case ControlKind::TimePicker:
            return TimePicker(page);
        case ControlKind::SizeEdit:
            return SizeEdit(page);
        case ControlKind::UnitList:
            return UnitList(page);
        case ControlKind::DropDownList:
            return DropDownList(row, page);
    }
    // A kind without a case above gets no control. OptionPage dereferences the control of each
    // row, so a new kind needs its case here.
    return nullptr;
}

void ReadControl(const OptionRow& row, const QWidget& control, SearchOptions& options) {
    std::visit(
        [&](auto field) {
            using Member = decltype(field);
            if constexpr (kIs<bool, Member>) {
                options.*field = static_cast<const QCheckBox&>(control).isChecked();
            } else if constexpr (kIs<std::string, Member>) {
                // The bytes of the file name the text spells.
                options.*field =
                    QFile::encodeName(static_cast<const QComboBox&>(control).currentText())
                        .toStdString();
            } else if constexpr (kIs<LocalDateTime, Member>) {
                // Each picker writes only its own half of the value, so a date row and a time row
                // can share one field without overwriting each other.
                LocalDateTime& value = options.*field;
                if (row.kind == ControlKind::DatePicker) {
                    const QDate date = static_cast<const QDateEdit&>(control).date();
                    value.year = date.year();
                    value.month = date.month();
                    value.day = date.day();
                } else {
                    const QTime time = static_cast<const QTimeEdit&>(control).time();
                    value.hour = time.hour();
                    value.minute = time.minute();
                    value.second = time.second();
                }
            } else if constexpr (kIs<std::uint32_t, Member>) {
                options.*field =
                    ParseSizeField(static_cast<const QLineEdit&>(control).text().toStdString());
            } else if constexpr (kIs<SizeUnit, Member>) {
                options.*field = SizeUnitAt(static_cast<const QComboBox&>(control).currentIndex());
            } else if constexpr (ListChoice<Member>) {
                options.*field =
                    ListChoiceAt(row, field, static_cast<const QComboBox&>(control).currentIndex());
            }
        },
        row.field);
}

void ShowValue(const OptionRow& row, QWidget& control, const SearchOptions& options) {
    std::visit(
        [&](auto field) {
            using Member = decltype(field);
            if constexpr (kIs<bool, Member>) {
                static_cast<QCheckBox&>(control).setChecked(options.*field);
            } else if constexpr (kIs<LocalDateTime, Member>) {
                const LocalDateTime& value = options.*field;
                if (row.kind == ControlKind::DatePicker) {
                    auto& picker = static_cast<QDateEdit&>(control);
                    // A stored 0, 0, 0 forms an invalid QDate. It differs from the picker's date,
                    // but setDate ignores invalid dates, so the picker keeps what it shows.
                    if (const QDate day(value.year, value.month, value.day); picker.date() != day)
                        picker.setDate(day);
                } else {
                    auto& picker = static_cast<QTimeEdit&>(control);
                    // Unlike the date, 0, 0, 0 is a valid time here: the picker goes to midnight.
                    if (const QTime clock(value.hour, value.minute, value.second);
                        picker.time() != clock)
                        picker.setTime(clock);
                }
            } else if constexpr (kIs<std::uint32_t, Member>) {
                static_cast<QLineEdit&>(control).setText(QString::number(options.*field));
            } else if constexpr (kIs<SizeUnit, Member>) {
                static_cast<QComboBox&>(control).setCurrentIndex(SizeUnitIndex(options.*field));
            } else if constexpr (ListChoice<Member>) {
                static_cast<QComboBox&>(control).setCurrentIndex(static_cast<int>(options.*field));
            }
        },
        row.field);
}

void ResetControl(const OptionRow& row, QWidget& control) {
    switch (row.kind) {
        case ControlKind::CheckBox:
            // Setting the state from code does not emit clicked, so the controls that follow this
            // box stay as they are until OptionPage::UpdateControls runs.
            static_cast<QCheckBox&>(control).setChecked(false);
            break;
        case ControlKind::SizeEdit:
            static_cast<QLineEdit&>(control).setText(QStringLiteral("0"));
            break;
        case ControlKind::UnitList:
        case ControlKind::DropDownList:
            static_cast<QComboBox&>(control).setCurrentIndex(0);
            break;
        default:
            break;
    }
}

}  // namespace sorvane
