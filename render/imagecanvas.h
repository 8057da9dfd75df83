#pragma once

#include "render/boardcanvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <array>
#include <vector>

class Pictures;

// Converts a $00BBGGRR colour; clDefault becomes `fallback`.
QColor ToQColor(TColor c, const QColor& fallback);

// Draws into the board's backing image (or, inside a paint event, straight
// onto the board widget). Coordinates are the board's logical 600 x 600
// pixels; the image may hold more device pixels per logical pixel. It keeps
// one painter open on the image for its lifetime, so make one per batch of
// drawing and let it go before the image is shown.
class ImageCanvas : public BoardCanvas {
  public:
    ImageCanvas(QPaintDevice& device, const Pictures& pictures, QColor background, QFont font);

    void SetPenColor(TColor c) override;
    void SetBrushColor(TColor c) override;
    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    void Draw(int32_t X, int32_t Y, PictureRef picture) override;
    void TextOut(int32_t X, int32_t Y, const std::string& text) override;
    void CountOut(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& digits) override;
    int32_t CountWidth(int32_t W, int32_t H, const std::string& digits) override;

    // Draws only inside `area` (and the board) from now on.
    void clipTo(const QRect& area);

  private:
    // Sets up the font on the first text: most canvases draw no text (a step
    // of the car, the main menu), and the first font set-up loads the font.
    void prepareText();
    bool TextOutDigits(int32_t X, int32_t Y, const std::string& text);

    const Pictures& m_pictures;
    QPainter m_painter;
    QColor m_background;
    QFont m_font;
    // Measured once: a full board writes up to 625 counts.
    QFontMetrics m_metrics;
    bool m_textReady = false;
    int m_ascent = 0;
    int m_lineHeight = 0;
    // Visit counts are drawn from their glyphs directly, skipping the text
    // shaping that dominates a full repaint of the largest board.
    QRawFont m_rawFont;
    std::array<quint32, 10> m_digitGlyphs{};
    std::array<qreal, 10> m_digitAdvances{};
    bool m_fastDigits = false;
    // The digits of visit counts at the size and width that fit a box, for
    // numbers of one length; measured once each.
    struct CountFont {
        int32_t boxWidth = 0;
        int32_t boxHeight = 0;
        int32_t length = 0;
        QRawFont rawFont;
        std::array<quint32, 10> glyphs{};
        std::array<qreal, 10> advances{};
        qreal baseline = 0; // below the box's top
        qreal squeeze = 1.0;
        bool valid = false;
    };
    const CountFont& countFont(int32_t W, int32_t H, int32_t length);
    std::vector<CountFont> m_countFonts;
    QColor m_pen = Qt::black;
    QColor m_brush = Qt::white;
};
