/*
 * Draws an SVG file into a new image sized in device pixels.
 */
#include "render/svgpicture.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

QImage RenderSvg(const QString& file, int w, int h, qreal devicePixelRatio) {
    QSvgRenderer renderer(file);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    const int pw = int(std::lround(w * devicePixelRatio));
    const int ph = int(std::lround(h * devicePixelRatio));
    QImage img(pw, ph, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter p(&img);
        renderer.render(&p, QRectF(0, 0, pw, ph));
    }
    // Set after painting, since a painter opened on an image with ratio 2 would double the pw x ph
    // rectangle.
    img.setDevicePixelRatio(devicePixelRatio);
    return img;
}
