// render_icons SVG PNG SIZE [HEIGHT]: draws the SVG scaled to SIZE by SIZE
// (or SIZE by HEIGHT) pixels on a transparent ground and writes it as PNG.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: render_icons SVG PNG SIZE [HEIGHT]\n");
        return 2;
    }
    const int width = args[3].toInt();
    const int height = args.size() == 5 ? args[4].toInt() : width;
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid() || width <= 0 || height <= 0) {
        std::fprintf(stderr, "render_icons: cannot render %s\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(args[2], "PNG")) {
        std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
