#include "ui/first_window.h"

#include <algorithm>

namespace sorvane {

QRect FirstWindowRect(QSize smallest, int extraHeight, const QMargins& frame,
                      const QRect& available) {
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize least = smallest + frameSize;
    QSize outer = least + QSize(0, std::max(extraHeight, 0));
    if (available.isEmpty())
        return {QPoint(0, 0), outer};
    outer = outer.boundedTo(available.size()).expandedTo(least);
    QRect rect(QPoint(0, 0), outer);
    rect.moveCenter(available.center());
    // A window larger than the area keeps its title bar on the screen.
    rect.moveTopLeft(
        QPoint(std::max(rect.left(), available.left()), std::max(rect.top(), available.top())));
    return rect;
}

}  // namespace sorvane
