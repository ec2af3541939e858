#pragma once

// The controls of the three option pages, one row each. A page makes its
// controls from its rows, and every walk over the options goes through
// them: reading the options from the page, showing options on it, putting
// the texts of a language on it, locking it while a search runs, and storing
// and reading the settings. Adding a check box option is its SearchOptions
// field, its row here, and its texts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/search_options.h"
#include "options/anchor.h"

namespace sorvane {

// What a row makes, and so how the control shows its field.
enum class ControlKind {
    CheckBox,    // bool field
    HistoryBox,  // editable drop-down list of earlier texts; std::string field
    Button,
    Label,       // caption in front of the control named by `buddy`
    DatePicker,  // the date part of a LocalDateTime field
    TimePicker,  // the time part of a LocalDateTime field
    SizeEdit,    // digits only; std::uint32_t field
    UnitList,    // the unit names of kUnitNames; unit field
    // A list of numbered texts (`items`) to choose one from; a field of one
    // of the ListChoice enums, whose numbers are the items' positions.
    DropDownList,
};

// The SearchOptions field a control shows; std::monostate for none.
using OptionField =
    std::variant<std::monostate, bool SearchOptions::*, std::string SearchOptions::*,
                 LocalDateTime SearchOptions::*, std::uint32_t SearchOptions::*,
                 SizeUnit SearchOptions::*, PatternMode SearchOptions::*,
                 ContentEncoding SearchOptions::*, ContentForm SearchOptions::*>;

// The fields a drop-down list shows: a SearchOptions member of an enum type
// numbered 0, 1, ... as the list's items.
template <class Member>
concept ListChoice = std::is_same_v<Member, PatternMode SearchOptions::*> ||
    std::is_same_v<Member, ContentEncoding SearchOptions::*> ||
    std::is_same_v<Member, ContentForm SearchOptions::*>;

// A rectangle of the page's template, in dialog units.
struct UnitRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct OptionRow {
    int control = 0;  // resource number: the widget's objectName
    ControlKind kind = ControlKind::Label;
    UnitRect rect{};
    // The page edges the control follows when the tab control is resized.
    Anchor anchor = kStays;
    // Text number of the caption, 0 for a control without one of its own.
    int text = 0;
    // The caption in every language when `text` is 0 (the one-letter buttons).
    std::string_view caption{};
    // Drop-down lists: the text numbers of the items, in the order of the
    // field's numbers.
    std::span<const int> items{};
    OptionField field{};
    // The value's name in the settings' [Settings] section; empty when the
    // field is stored elsewhere (the history boxes) or not at all.
    std::string_view key{};
    // Disabled while a search runs, so that the run's options cannot change
    // under it.
    bool lockedWhileRunning = false;
    // The check box whose state enables this control; 0: none.
    int follows = 0;
    // Unchecked whenever the check box it follows is unchecked, so that no
    // hidden option stays in force.
    bool clearedWithIt = false;
    // Labels: the control the label names for a screen reader.
    int buddy = 0;
    // Text numbers of the name and the description a screen reader announces
    // (0: none); a button shows its name as its tool tip too.
    int accessibleName = 0;
    int accessibleDescription = 0;
    // Text number of a label, never shown, that a screen reader relates the
    // control to as its label (0: none): for a control with no caption of
    // its own that belongs to a row named elsewhere.
    int accessibleLabel = 0;
};

// The value of a drop-down list's field numbered `number` (a list index or
// a stored number); item 0 for a number that names no item of `row`.
template <ListChoice Member>
auto ListChoiceAt(const OptionRow& row, Member, int number) {
    using Value = std::remove_reference_t<decltype(std::declval<SearchOptions&>().*Member{})>;
    const bool named = number >= 0 && static_cast<std::size_t>(number) < row.items.size();
    return static_cast<Value>(named ? number : 0);
}

// The rows of the pages "Search", "Date/Size" and "Search In Files", each in
// template order, which is the Tab order.
std::span<const OptionRow> SearchPageRows();
std::span<const OptionRow> DateSizePageRows();
std::span<const OptionRow> SearchInFilesPageRows();

// The rows of option page `page` (0..2, in tab order); the settings are
// stored in this order, page by page.
std::span<const OptionRow> OptionPageRows(int page);
inline constexpr int kOptionPageCount = 3;

}  // namespace sorvane
