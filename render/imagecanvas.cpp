#include "render/imagecanvas.h"

#include "app/state.h"
#include "render/pictures.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

QColor ToQColor(TColor c, const QColor& fallback) {
    if (c == clDefault)
        return fallback;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

ImageCanvas::ImageCanvas(QPaintDevice& device, const Pictures& pictures, QColor background,
                         QFont font)
    : m_pictures(pictures), m_painter(&device), m_background(background), m_font(std::move(font)),
      m_metrics(m_font) {
    m_painter.setClipRect(QRect(0, 0, DisplaySize, DisplaySize));
}

void ImageCanvas::prepareText() {
    if (m_textReady)
        return;
    m_textReady = true;
    m_ascent = m_metrics.ascent();
    m_lineHeight = m_metrics.height();
    m_painter.setFont(m_font);
    m_rawFont = QRawFont::fromFont(m_font);
    const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(glyphs);
    m_fastDigits = m_rawFont.isValid() && glyphs.size() == 10 && advances.size() == 10;
    for (int d = 0; m_fastDigits && d < 10; ++d) {
        if (glyphs[d] == 0) // the font lacks the digit: let drawText find a fallback
            m_fastDigits = false;
        m_digitGlyphs[d] = glyphs[d];
        m_digitAdvances[d] = advances[d].x();
    }
}

void ImageCanvas::clipTo(const QRect& area) {
    m_painter.setClipRect(area & QRect(0, 0, DisplaySize, DisplaySize));
}

void ImageCanvas::SetPenColor(TColor c) {
    m_pen = ToQColor(c, Qt::black);
}

void ImageCanvas::SetBrushColor(TColor c) {
    m_brush = ToQColor(c, m_background);
}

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

// Writes a text of digits only, with the same pixels as drawText gives; false
// for any other text.
bool ImageCanvas::TextOutDigits(int32_t X, int32_t Y, const std::string& text) {
    if (!m_fastDigits || text.empty() || text.size() > 16)
        return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qreal x = X;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        const int d = ch - '0';
        glyphs.append(m_digitGlyphs[d]);
        positions.append(QPointF(x, Y + m_ascent));
        x += m_digitAdvances[d];
    }
    // The advances are fractional: round their sum, as the font metrics do.
    m_painter.fillRect(QRect(X, Y, qRound(x - X), m_lineHeight), m_brush);
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    m_painter.setPen(Qt::black);
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

void ImageCanvas::TextOut(int32_t X, int32_t Y, const std::string& text) {
    prepareText();
    if (TextOutDigits(X, Y, text))
        return;
    const QString s = QString::fromStdString(text);
    QPainter& p = m_painter;
    p.fillRect(QRect(X, Y, m_metrics.horizontalAdvance(s), m_lineHeight), m_brush);
    p.setPen(Qt::black);
    p.drawText(QPoint(X, Y + m_ascent), s);
}
