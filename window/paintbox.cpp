/*
 * Shows the board from a pending drawing callback, run again at each expose, or from a backing
 * image. After showDrawing, the next image() call runs the callback once into the image and drops
 * it; exposes then copy the image. Presses inside the board go to onMouseDown.
 */
#include "window/paintbox.h"

#include "base/state.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PaintBoxWidget::PaintBoxWidget(QWidget* parent, qreal devicePixelRatio)
    : QWidget(parent), m_devicePixelRatio(devicePixelRatio) {
    setFixedSize(DisplaySize, DisplaySize);
    // Qt then skips erasing the background, so paintEvent must cover every exposed pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBoxWidget::makeImage() const {
    if (m_image.isNull()) {
        const int side = int(std::lround(DisplaySize * m_devicePixelRatio));
        m_image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(m_devicePixelRatio);
        m_image.fill(palette().color(QPalette::Window));
    }
    if (m_drawing) {
        const auto paint = std::move(m_drawing);
        // A moved-from std::function is unspecified, so clear it; image() called within paint then
        // cannot run it again.
        m_drawing = nullptr;
        paint(m_image);
    }
}

QImage& PaintBoxWidget::image() {
    makeImage();
    return m_image;
}

const QImage& PaintBoxWidget::image() const {
    makeImage();
    return m_image;
}

void PaintBoxWidget::showDrawing(std::function<void(QPaintDevice&)> paint) {
    m_drawing = std::move(paint);
    update();
}

void PaintBoxWidget::paintEvent(QPaintEvent* event) {
    if (m_drawing) {
        m_drawing(*this);
        return;
    }
    QPainter p(this);
    const QRect r = event->rect();
    if (m_image.isNull()) {
        p.fillRect(r, palette().color(QPalette::Window));
        return;
    }
    // The source is in device pixels: at ratio 2, 30 x 40 at (10, 20) reads 60 x 80 at (20, 40).
    p.drawImage(
        r, m_image,
        QRectF(r.topLeft() * m_image.devicePixelRatio(), r.size() * m_image.devicePixelRatio()));
}

void PaintBoxWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Calling an empty std::function would throw.
    if (onMouseDown && pos.x() >= 0 && pos.y() >= 0 && pos.x() < DisplaySize &&
        pos.y() < DisplaySize)
        onMouseDown(pos.x(), pos.y());
    event->accept();
}

void PaintBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}
