#pragma once

#include <QWidget>

#include "ui/control_placement.h"
#include "ui/dialog_units.h"

class QComboBox;

namespace sorvane {

// Common ground of the three option pages: a borderless child of the tab
// control whose controls stand at their template rectangles. Enter and
// Escape typed in a page go to the main window's key handling (see
// CSorvaneDlg); every other key stays with the page's controls.
class OptionPage : public QWidget {
    Q_OBJECT

public:
    // The page's template size in dialog units.
    static constexpr int kTemplateWidth = 335;
    static constexpr int kTemplateHeight = 90;

    OptionPage(const DialogUnits& units, QWidget* parent);

    // Gives the keyboard focus to the control that had it last, or to the
    // first control that takes it.
    void FocusFirstControl();

protected:
    // Names `control` by its number, puts it at the template rectangle and
    // returns it. Controls are placed in Tab order.
    template <class Control>
    Control* Place(Control* control, int id, QRect rect) {
        PlaceControl(control, id, rect);
        return control;
    }
    // An editable drop-down list whose entries only the program adds (the
    // history lists), not the Enter key.
    QComboBox* EditableList();
    const DialogUnits& Units() const { return m_units; }

private:
    const DialogUnits& m_units;
};

}  // namespace sorvane
