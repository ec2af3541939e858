#pragma once

#include <QRect>

#include <ostream>

// Rectangles in test failures as "x,y widthxheight" rather than their bytes.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}
