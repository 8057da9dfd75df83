/*
 * Keeps a square backing image, copies the exposed part of it to the screen, and hands presses
 * inside the board to the onMouseDown callback.
 */
#include "render/paintbox.h"

#include "app/state.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PaintBoxWidget::PaintBoxWidget(QWidget* parent, qreal devicePixelRatio) : QWidget(parent) {
    const int side = int(std::lround(DisplaySize * devicePixelRatio));
    m_image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(devicePixelRatio);
    m_image.fill(palette().color(QPalette::Window));
    setFixedSize(DisplaySize, DisplaySize);
    // Qt no longer clears the background first, so paintEvent has to fill the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBoxWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    // The target is in logical pixels, the source in image pixels: at ratio 2, an exposed 100 x 50
    // at (10, 20) reads 200 x 100 at (20, 40).
    p.drawImage(
        r, m_image,
        QRectF(r.topLeft() * m_image.devicePixelRatio(), r.size() * m_image.devicePixelRatio()));
}

void PaintBoxWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (onMouseDown && pos.x() >= 0 && pos.y() >= 0 && pos.x() < DisplaySize &&
        pos.y() < DisplaySize)
        onMouseDown(pos.x(), pos.y());
    event->accept();
}

void PaintBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}
