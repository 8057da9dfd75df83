#pragma once

#include "base/startdata.h"
#include "render/pictures.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

struct ProgramState;
class QPaintDevice;

// Pictures of a contest entry, drawn by the board painter through the same
// image canvas, pictures and font as the window's board, so that a picture and
// the window cannot show an entry differently. Needs a QGuiApplication.
class EntryPicture {
  public:
    // `scale` device pixels per board pixel: 1 gives the window's 600 x 600
    // board; tiles and text are drawn at that scale, never enlarged afterwards.
    explicit EntryPicture(qreal scale = 1.0);
    ~EntryPicture();
    EntryPicture(const EntryPicture&) = delete;
    EntryPicture& operator=(const EntryPicture&) = delete;

    // Sets the board as "Ophalen" leaves it (status 21: the design, the
    // yellow car on its start) and runs the car to the edge as "Start" does.
    // The entry must have been accepted by the entry check, whose run limit
    // this relies on.
    void setEntry(const StartData& data);

    // The run's length once the car stands at the edge.
    int64_t length() const { return m_length; }

    // The start board and the end board (status 24: every visit count and the
    // black car), each 600 x 600 board pixels times the scale.
    QImage startBoard() const;
    QImage endBoard() const;
    // The same drawing onto any device (an SVG generator, a picture), in board
    // pixels from (0, 0).
    void paintStart(QPaintDevice& device) const;
    void paintEnd(QPaintDevice& device) const;

    // Both boards side by side with "Start" and "Einde" above them and the
    // caption and the file name below: as a PNG file's bytes, or as SVG. The
    // name is drawn as given, so it is given as TerminalSafe shows it: XML
    // cannot carry control characters, not even as references.
    QByteArray composePng(const QString& fileName) const;
    QByteArray composeSvg(const QString& fileName) const;
    // The composed picture itself (what composePng encodes).
    QImage composeImage(const QString& fileName) const;

    // "7 × 7, start (3,4) richting 2, lengte 57"
    QString caption() const;

    qreal scale() const { return m_scale; }

  private:
    void paintBoard(QPaintDevice& device, const ProgramState& s, bool end, const QFont& font) const;
    void paintFrame(class QPainter& p, const QString& fileName, const QFont& font) const;
    QImage boardImage(const ProgramState& s, bool end) const;

    qreal m_scale;
    Pictures m_pictures;
    QColor m_background;
    QFont m_font;
    StartData m_data;
    std::unique_ptr<ProgramState> m_start;
    std::unique_ptr<ProgramState> m_end;
    int64_t m_length = 0;
};

// Size of the composed picture in picture pixels at scale 1.
constexpr int EntryPictureWidth = 1260;
constexpr int EntryPictureHeight = 740;
// Where the two boards lie in it.
constexpr int EntryPictureStartX = 20;
constexpr int EntryPictureEndX = 640;
constexpr int EntryPictureBoardY = 56;
