#include "contest/entrypicture.h"

#include "base/state.h"
#include "contest/entrycheck.h"
#include "path/pathstep.h"
#include "render/boardpainter.h"
#include "render/imagecanvas.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPicture>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSvgGenerator>

#include <array>
#include <cmath>
#include <utility>
#include <cstdint>

namespace {

// The headings and the caption are drawn in picture pixels, whatever the scale.
constexpr int HeadingPixels = 22;
constexpr int CaptionPixels = 20;
constexpr int NamePixels = 16;

int Scaled(int pixels, qreal scale) {
    return int(std::lround(pixels * scale));
}

uint32_t Crc32(const QByteArray& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ uint8_t(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void AppendBigEndian(QByteArray& out, uint32_t v) {
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void AppendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    AppendBigEndian(out, uint32_t(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    AppendBigEndian(out, Crc32(typed));
}

// The image as an 8-bit RGB PNG. Qt's own writer tries every row filter on
// every row, which took four fifths of the time of a whole picture; here each
// row is stored as its difference to the pixel on the left, which turns the
// boards' flat colours into runs of zeros that the fastest deflate level
// packs well.
QByteArray EncodePng(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    QByteArray raw(qsizetype(h) * (1 + 3 * qsizetype(w)), Qt::Uninitialized);
    char* out = raw.data();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        *out++ = 1; // filter type Sub
        QRgb left = 0;
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            *out++ = char(qRed(p) - qRed(left));
            *out++ = char(qGreen(p) - qGreen(left));
            *out++ = char(qBlue(p) - qBlue(left));
            left = p;
        }
    }
    // qCompress puts the length in front of the zlib stream that PNG wants.
    const QByteArray packed = qCompress(raw, 1).mid(4);
    if (packed.isEmpty())
        return {};
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    AppendBigEndian(header, uint32_t(w));
    AppendBigEndian(header, uint32_t(h));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

EntryPicture::EntryPicture(qreal scale)
    : m_scale(scale), m_pictures(scale),
      m_background(QGuiApplication::palette().color(QPalette::Window)),
      m_font(QGuiApplication::font()), m_start(std::make_unique<ProgramState>()),
      m_end(std::make_unique<ProgramState>()) {
    SetStartValues(*m_start);
}

EntryPicture::~EntryPicture() = default;

void EntryPicture::setEntry(const StartData& data) {
    m_data = data;
    // What "Ophalen" leaves: the loaded design, purple off the board, no
    // visits, the car on its start, status 21.
    ProgramState& s = *m_start;
    const int32_t N = data.N;
    s.GameNSize = N;
    s.CelNSize = DisplaySize / N;
    s.InitPixellArray = data.Board;
    for (int32_t x = 0; x <= LargeSize + 1; ++x) {
        for (int32_t y = 0; y <= LargeSize + 1; ++y) {
            const bool onBoard = x >= 1 && x <= N && y >= 1 && y <= N;
            s.PixellArray[x][y] = onBoard ? data.Board[x][y] : 0;
            s.BezoekCountArray[x][y] = 0;
        }
    }
    s.InitX = s.OldX = s.NewX = data.InitX;
    s.InitY = s.OldY = s.NewY = data.InitY;
    s.InitO = s.OldO = s.NewO = data.InitO;
    s.PC = 0;
    s.GameStatus = G21;

    // What "Start" makes of it: steps until the car would leave the board,
    // which sets status 24.
    ProgramState& e = *m_end;
    e = s;
    e.GameStatus = G23;
    int64_t steps = 0;
    while (PathStep(e) == StepResult::Moved && ++steps < MaxRunSteps) {
    }
    m_length = e.PC;
}

void EntryPicture::paintBoard(QPaintDevice& device, const ProgramState& s, bool end,
                              const QFont& font) const {
    ImageCanvas c(device, m_pictures, m_background, font);
    PaintPathStrip(s, c);
    // As the window's board: nothing of a cell off the board (a car on the
    // border ring) reaches the strip.
    const int side = s.GameNSize * s.CelNSize;
    c.clipTo(QRect(0, 0, side, side));
    if (!end) {
        PaintBoxPaint(s, c, nullptr);
        return;
    }
    // The window's last step redraws the car's cell and puts the black car on
    // it; every other cell was drawn as the car left it.
    for (int32_t x = 1; x <= s.GameNSize; ++x)
        for (int32_t y = 1; y <= s.GameNSize; ++y)
            if (x == s.OldX && y == s.OldY)
                DrawPathCell(s, c, x, y, s.NewO, S_Zwart);
            else
                DrawPathCell(s, c, x, y);
    DrawCar(s, c, s.OldX, s.OldY, s.CelNSize, s.NewO, S_Zwart);
}

QImage EntryPicture::boardImage(const ProgramState& s, bool end) const {
    const int side = Scaled(DisplaySize, m_scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_scale);
    image.fill(m_background);
    paintBoard(image, s, end, m_font);
    return image;
}

QImage EntryPicture::startBoard() const {
    return boardImage(*m_start, false);
}

QImage EntryPicture::endBoard() const {
    return boardImage(*m_end, true);
}

void EntryPicture::paintStart(QPaintDevice& device) const {
    paintBoard(device, *m_start, false, m_font);
}

void EntryPicture::paintEnd(QPaintDevice& device) const {
    paintBoard(device, *m_end, true, m_font);
}

QString EntryPicture::caption() const {
    const int32_t N = m_data.N;
    return QStringLiteral("%1 × %1, start (%2,%3) richting %4, lengte %5")
        .arg(N)
        .arg(m_data.InitX)
        .arg(N + 1 - m_data.InitY)
        .arg(m_data.InitO)
        .arg(m_length);
}

// Draws everything but the boards, in picture pixels at scale 1.
void EntryPicture::paintFrame(QPainter& p, const QString& fileName, const QFont& baseFont) const {
    // Everything around the two boards, so that this may also come after the
    // boards and cover what they drew beyond their edges.
    const int boardBottom = EntryPictureBoardY + DisplaySize;
    const int boardHeight = DisplaySize;
    p.fillRect(QRect(0, 0, EntryPictureWidth, EntryPictureBoardY), Qt::white);
    p.fillRect(QRect(0, boardBottom, EntryPictureWidth, EntryPictureHeight - boardBottom),
               Qt::white);
    p.fillRect(QRect(0, EntryPictureBoardY, EntryPictureStartX, boardHeight), Qt::white);
    p.fillRect(QRect(EntryPictureStartX + DisplaySize, EntryPictureBoardY,
                     EntryPictureEndX - EntryPictureStartX - DisplaySize, boardHeight),
               Qt::white);
    p.fillRect(QRect(EntryPictureEndX + DisplaySize, EntryPictureBoardY,
                     EntryPictureWidth - EntryPictureEndX - DisplaySize, boardHeight),
               Qt::white);
    p.setPen(Qt::black);
    QFont font = baseFont;
    font.setPixelSize(HeadingPixels);
    font.setBold(true);
    p.setFont(font);
    const int headingTop = EntryPictureBoardY - HeadingPixels - 12;
    p.drawText(QRect(EntryPictureStartX, headingTop, DisplaySize, HeadingPixels + 8),
               Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Start"));
    p.drawText(QRect(EntryPictureEndX, headingTop, DisplaySize, HeadingPixels + 8),
               Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Einde"));
    font.setPixelSize(CaptionPixels);
    font.setBold(false);
    p.setFont(font);
    const int captionTop = EntryPictureBoardY + DisplaySize + 12;
    const int textWidth = EntryPictureWidth - 2 * EntryPictureStartX;
    p.drawText(QRect(EntryPictureStartX, captionTop, textWidth, CaptionPixels + 8),
               Qt::AlignLeft | Qt::AlignVCenter, caption());
    font.setPixelSize(NamePixels);
    p.setFont(font);
    const QString name = QFontMetrics(font).elidedText(fileName, Qt::ElideMiddle, textWidth);
    p.drawText(
        QRect(EntryPictureStartX, captionTop + CaptionPixels + 14, textWidth, NamePixels + 8),
        Qt::AlignLeft | Qt::AlignVCenter, name);
}

QImage EntryPicture::composeImage(const QString& fileName) const {
    QImage image(Scaled(EntryPictureWidth, m_scale), Scaled(EntryPictureHeight, m_scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.save();
    p.scale(m_scale, m_scale);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    paintFrame(p, fileName, m_font);
    p.restore();
    // The boards are copied pixel for pixel at their own resolution.
    QImage start = startBoard();
    QImage end = endBoard();
    start.setDevicePixelRatio(1.0);
    end.setDevicePixelRatio(1.0);
    p.drawImage(QPoint(Scaled(EntryPictureStartX, m_scale), Scaled(EntryPictureBoardY, m_scale)),
                start);
    p.drawImage(QPoint(Scaled(EntryPictureEndX, m_scale), Scaled(EntryPictureBoardY, m_scale)),
                end);
    return image;
}

QByteArray EntryPicture::composePng(const QString& fileName) const {
    return EncodePng(composeImage(fileName));
}

QByteArray EntryPicture::composeSvg(const QString& fileName) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(Scaled(EntryPictureWidth, m_scale), Scaled(EntryPictureHeight, m_scale)));
    svg.setViewBox(QRect(0, 0, EntryPictureWidth, EntryPictureHeight));
    // The board's fonts are sized for the screen's 96 dots per inch.
    svg.setResolution(96);
    // The generator writes title and description into the XML as they are;
    // the text it draws it escapes itself.
    svg.setTitle(caption().toHtmlEscaped());
    svg.setDescription(fileName.toHtmlEscaped());
    // Each board is recorded first, so that the painter's drawing (made for a
    // device of its own) can be placed beside the other.
    // A browser knows the family that the standard font resolves to, not the
    // name fontconfig resolved it from.
    QFont font = m_font;
    font.setFamily(QFontInfo(m_font).family());
    QPicture start;
    QPicture end;
    paintBoard(start, *m_start, false, font);
    paintBoard(end, *m_end, true, font);
    // The generator ignores clipping: what the board clips away (a car on
    // the border ring) is covered again by the strip beside the board and by
    // the frame around it, drawn after the boards.
    QPicture strip;
    {
        ImageCanvas c(strip, m_pictures, m_background, font);
        PaintPathStrip(*m_start, c);
    }
    QPainter p(&svg);
    for (const auto& [x, board] :
         {std::pair{EntryPictureStartX, &start}, {EntryPictureEndX, &end}}) {
        p.drawPicture(QPoint(x, EntryPictureBoardY), *board);
        p.drawPicture(QPoint(x, EntryPictureBoardY), strip);
    }
    paintFrame(p, fileName, font);
    if (!p.end())
        return {};
    return bytes;
}
