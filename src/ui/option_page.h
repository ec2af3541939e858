#pragma once

#include <QWidget>

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "options/option_table.h"
#include "ui/dialog_units.h"
#include "ui/template_layout.h"

class QLabel;

namespace sorvane {

// Common ground of the three option pages: a borderless child of the tab
// control that makes one control per row of its table (options/option_table.h)
// at the row's template rectangle, grown where a text of any language needs
// more room, and walks the table to read, show, reset, label and lock them.
// Enter and Escape typed in a page go to the main window's key handling (see
// CSorvaneDlg); every other key stays with the page's controls.
class OptionPage : public QWidget {
    Q_OBJECT

public:
    // Makes the controls of `rows` in their order, which is the Tab order.
    OptionPage(const DialogUnits& units, std::span<const OptionRow> rows, QWidget* parent);

    std::span<const OptionRow> Rows() const { return m_rows; }
    // The control of resource number `id`; nullptr when the page has none.
    template <class Control = QWidget>
    Control* Find(int id) const {
        return static_cast<Control*>(FindControl(id));
    }

    // Reads every control with a field into `options`.
    void ReadInto(SearchOptions& options) const;
    // Shows the fields of `options` on the controls and refreshes the
    // dependent ones; the history boxes keep their texts.
    void Apply(const SearchOptions& options);
    // Every control back to its start (see ResetControl); boxes keep their
    // texts.
    virtual void ResetControls();
    // Each control that follows a check box is enabled exactly when it is
    // checked (and unchecked with it where its row says so).
    void UpdateControls();
    // While a search runs every locked control is disabled; afterwards each
    // is enabled again, or follows its check box.
    void LockForRun(bool running);
    // Puts the captions, the accessible names and descriptions on the
    // controls, `text` giving the text of a text number.
    void ApplyTexts(const std::function<QString(int)>& text);

    // Gives the keyboard focus to the control that had it last, or to the
    // first control that takes it.
    void FocusFirstControl();

    // Takes the room the controls' present texts need (once per language),
    // then grows the page's template to hold the largest of them.
    void MeasureTexts() { m_layout.MeasureTexts(); }
    void Grow();
    // The page's template size in pixels, grown.
    QSize TemplateSize() const;
    // The narrowest the page may become with every control still inside it:
    // controls that follow the right edge move along and do not count.
    int NarrowestWidth() const;
    // The page size at which its controls stand at their grown template
    // rectangles; from now on the controls that follow the right edge keep
    // their distance to it as the page is resized.
    void AnchorAt(QSize size) { m_layout.AnchorAt(size); }

protected:
    // Names `control` by its number, puts it at its template rectangle and
    // returns it: for a page's controls that are no row (a divider line).
    template <class Control>
    Control* Place(Control* control, const TemplateControl& entry) {
        m_layout.Add(control, entry);
        return control;
    }

    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* FindControl(int id) const;
    // Whether the check box the row follows, if any, is checked.
    bool FollowedBoxChecked(const OptionRow& row) const;
    // The name a box's row gives it, or the caption of the label in front of
    // it.
    QString BoxName(const OptionRow& box, const std::function<QString(int)>& text) const;

    std::span<const OptionRow> m_rows;
    std::vector<QWidget*> m_controls;  // one per row, in row order
    // The rows' labels that are never shown, with their text numbers.
    std::vector<std::pair<QLabel*, int>> m_unseenLabels;
    TemplateLayout m_layout;
};

}  // namespace sorvane
