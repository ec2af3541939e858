#pragma once

#include <QRect>

class QWidget;

namespace sorvane {

// Names `control` by its resource number and puts it at `rect` (pixels); a
// drop-down list keeps the height its style gives the closed box, since its
// template height includes the open list.
void PlaceControl(QWidget* control, int id, QRect rect);

}  // namespace sorvane
