// Renders an SVG picture into a square PNG of a given size, for the fixed-size
// icon that desktops look up next to the scalable one.
//
//   rendericon IN.svg SIZE OUT.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Runs as a build step, where there may be no display; text in the SVG
    // still needs the font machinery of a gui application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    bool sizeOk = false;
    const int size = args.size() == 4 ? args.at(2).toInt(&sizeOk) : 0;
    if (!sizeOk || size < 1) {
        std::fprintf(stderr, "usage: rendericon IN.svg SIZE OUT.png\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "rendericon: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // A picture that is not square keeps its shape, centred.
    QSizeF target = renderer.defaultSize();
    if (target.isEmpty()) {
        target = QSizeF(size, size);
    }
    target.scale(size, size, Qt::KeepAspectRatio);
    const QRectF bounds((size - target.width()) / 2, (size - target.height()) / 2, target.width(),
                        target.height());

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, bounds);
    }
    if (!image.save(args.at(3), "PNG")) {
        std::fprintf(stderr, "rendericon: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
