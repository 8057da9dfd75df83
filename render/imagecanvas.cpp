#include "render/imagecanvas.h"

#include "base/state.h"
#include "render/pictures.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

namespace {

// The ten digits of one font at one size and width.
struct Digits {
    QRawFont rawFont;
    std::array<quint32, 10> glyphs{};
    std::array<qreal, 10> advances{};
    qreal widest = 0;
    int inkTop = 0; // of the tallest digit, from the baseline (negative: above)
    int inkHeight = 0;
};

// The digits of `base` at `px` pixels and `stretch` per cent of its width;
// false when the font lacks one of them.
bool DigitsOf(const QFont& base, int px, int stretch, Digits& d) {
    QFont f(base);
    f.setPixelSize(px);
    f.setStretch(stretch);
    d.rawFont = QRawFont::fromFont(f);
    if (!d.rawFont.isValid())
        return false;
    const QList<quint32> g = d.rawFont.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> a = d.rawFont.advancesForGlyphIndexes(g);
    if (g.size() != 10 || a.size() != 10)
        return false;
    qreal top = 0;
    qreal bottom = 0;
    d.widest = 0;
    for (int i = 0; i < 10; ++i) {
        if (g[i] == 0)
            return false;
        d.glyphs[i] = g[i];
        d.advances[i] = a[i].x();
        d.widest = std::max(d.widest, a[i].x());
        const QRectF ink = d.rawFont.boundingRect(g[i]);
        top = std::min(top, ink.top());
        bottom = std::max(bottom, ink.bottom());
    }
    d.inkTop = int(std::floor(top));
    d.inkHeight = int(std::ceil(bottom)) - d.inkTop;
    return true;
}

} // namespace

const ImageCanvas::CountFont& ImageCanvas::countFont(int32_t W, int32_t H, int32_t length) {
    for (const CountFont& f : m_countFonts)
        if (f.boxWidth == W && f.boxHeight == H && f.length == length)
            return f;
    CountFont chosen;
    chosen.boxWidth = W;
    chosen.boxHeight = H;
    chosen.length = length;
    // The standard size, or the largest smaller one whose digits leave a pixel
    // free above and below them in the box.
    Digits d;
    int px = 0;
    for (int size = std::max(QFontInfo(m_font).pixelSize(), 1); size >= 1; --size) {
        Digits candidate;
        if (!DigitsOf(m_font, size, 100, candidate))
            continue;
        d = candidate;
        px = size;
        if (d.inkHeight + 2 <= H)
            break;
    }
    if (px > 0) {
        // Too wide: a narrower face (or the font made narrower), which keeps
        // the digits sharp; squeezed only where the font will not narrow.
        const qreal natural = d.widest * length;
        if (natural > W) {
            int stretch = int(100 * W / natural);
            for (int tries = 0; tries < 12 && stretch >= 1; ++tries) {
                Digits narrow;
                if (!DigitsOf(m_font, px, stretch, narrow))
                    break;
                const qreal width = narrow.widest * length;
                if (width >= natural - 0.01) // the font does not narrow
                    break;
                d = narrow;
                if (width <= W)
                    break;
                stretch = std::min(stretch - 1, int(stretch * W / width));
            }
        }
        chosen.rawFont = d.rawFont;
        chosen.glyphs = d.glyphs;
        chosen.advances = d.advances;
        const qreal width = d.widest * length;
        chosen.squeeze = width > W ? W / width : 1.0;
        // Centred in the box, in whole pixels so that every count of a board
        // stands on the same line.
        chosen.baseline = (H - d.inkHeight) / 2 - d.inkTop;
        chosen.valid = true;
    }
    m_countFonts.push_back(chosen);
    return m_countFonts.back();
}

int32_t ImageCanvas::CountWidth(int32_t W, int32_t H, const std::string& digits) {
    if (W <= 0 || H <= 0 || digits.empty())
        return 0;
    const CountFont& f = countFont(W, H, int32_t(digits.size()));
    qreal width = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9' || !f.valid) {
            prepareText();
            return m_metrics.horizontalAdvance(QString::fromStdString(digits));
        }
        width += f.advances[ch - '0'];
    }
    return std::min(W, int(std::ceil(width * f.squeeze)));
}

void ImageCanvas::CountOut(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& digits) {
    if (W <= 0 || H <= 0 || digits.empty())
        return;
    const CountFont& f = countFont(W, H, int32_t(digits.size()));
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qreal width = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9' || !f.valid) {
            // Not a number, or no font with digits: written as any text is.
            TextOut(X, Y, digits);
            return;
        }
        const int d = ch - '0';
        glyphs.append(f.glyphs[d]);
        positions.append(QPointF(width, f.baseline));
        width += f.advances[d];
    }
    const int shown = std::min(W, int(std::ceil(width * f.squeeze)));
    QPainter& p = m_painter;
    p.fillRect(QRect(X, Y, shown, H), m_brush);
    QGlyphRun run;
    run.setRawFont(f.rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.setPen(Qt::black);
    if (f.squeeze == 1.0) {
        p.drawGlyphRun(QPointF(X, Y), run);
        return;
    }
    p.save();
    p.translate(X, Y);
    p.scale(f.squeeze, 1.0);
    p.drawGlyphRun(QPointF(0, 0), run);
    p.restore();
}
