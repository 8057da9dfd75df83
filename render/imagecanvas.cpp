#include "render/imagecanvas.h"

#include "app/state.h"
#include "render/pictures.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

QColor ToQColor(TColor c, const QColor& fallback) {
    if (c == clDefault)
        return fallback;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

ImageCanvas::ImageCanvas(QImage& image, const Pictures& pictures, QColor background, QFont font)
    : m_pictures(pictures), m_painter(&image), m_background(background), m_font(std::move(font)) {
    m_painter.setClipRect(QRect(0, 0, DisplaySize, DisplaySize));
    m_painter.setFont(m_font);
}

void ImageCanvas::SetPenColor(TColor c) { m_pen = ToQColor(c, Qt::black); }

void ImageCanvas::SetBrushColor(TColor c) { m_brush = ToQColor(c, m_background); }

void ImageCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    const int left = std::min(X1, X2);
    const int top = std::min(Y1, Y2);
    const int w = std::max(X1, X2) - left;
    const int h = std::max(Y1, Y2) - top;
    if (w <= 0 || h <= 0)
        return;
    // Filled rects instead of drawRect, whose pen geometry does not give an
    // exact 1-pixel border on the covered pixels.
    QPainter& p = m_painter;
    p.fillRect(QRect(left, top, w, h), m_pen);
    if (w > 2 && h > 2)
        p.fillRect(QRect(left + 1, top + 1, w - 2, h - 2), m_brush);
}

void ImageCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    const int left = std::min(X1, X2);
    const int top = std::min(Y1, Y2);
    const int w = std::max(X1, X2) - left;
    const int h = std::max(Y1, Y2) - top;
    QPainter& p = m_painter;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(m_pen, 1.0));
    p.setBrush(m_brush);
    p.drawEllipse(QRectF(left + 0.5, top + 0.5, w - 1.0, h - 1.0));
    p.setRenderHint(QPainter::Antialiasing, false);
}

void ImageCanvas::Draw(int32_t X, int32_t Y, PictureRef picture) {
    const QImage& img = m_pictures.tile(picture);
    if (img.isNull())
        return;
    QPainter& p = m_painter;
    p.drawImage(QPoint(X, Y), img);
}

void ImageCanvas::TextOut(int32_t X, int32_t Y, const std::string& text) {
    const QString s = QString::fromStdString(text);
    QPainter& p = m_painter;
    const QFontMetrics fm(m_font);
    p.fillRect(QRect(X, Y, fm.horizontalAdvance(s), fm.height()), m_brush);
    p.setPen(Qt::black);
    p.drawText(QPoint(X, Y + fm.ascent()), s);
}
