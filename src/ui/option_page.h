#pragma once

#include <QWidget>

#include <string>

#include "ui/dialog_units.h"
#include "ui/template_layout.h"

class QComboBox;

namespace sorvane {

// Common ground of the three option pages: a borderless child of the tab
// control whose controls stand at their template rectangles, grown where a
// text of any language needs more room. Enter and Escape typed in a page go
// to the main window's key handling (see CSorvaneDlg); every other key stays
// with the page's controls.
class OptionPage : public QWidget {
    Q_OBJECT

public:
    OptionPage(const DialogUnits& units, QWidget* parent);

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
    // returns it. Controls are placed in Tab order.
    template <class Control>
    Control* Place(Control* control, const TemplateControl& entry) {
        m_layout.Add(control, entry);
        return control;
    }
    // An editable drop-down list whose entries only the program adds (the
    // history lists), not the Enter key.
    QComboBox* EditableList();
    // The text in a history box's edit field as a search takes it: the
    // bytes of the file name it spells.
    static std::string BoxText(const QComboBox& box);

    void resizeEvent(QResizeEvent* event) override;

private:
    TemplateLayout m_layout;
};

}  // namespace sorvane
