/*
 * Places one control from its resource number and pixel rectangle, adjusting nothing but the
 * height of a combo box.
 */
#include "ui/control_placement.h"

#include <QComboBox>

#include "texts/resource_ids.h"

namespace sorvane {

void PlaceControl(QWidget* control, int id, QRect rect) {
    control->setObjectName(QString::fromStdString(ids::ControlName(id)));
    if (qobject_cast<QComboBox*>(control) != nullptr)
        rect.setHeight(control->sizeHint().height());
    control->setGeometry(rect);
}

}  // namespace sorvane
