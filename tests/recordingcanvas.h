#pragma once

#include "render/boardcanvas.h"
#include "render/boardpainter.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

// A canvas that writes every operation as one line of text ("Brush 20000000",
// "Rect 0 0 600 600", "Draw 150 360 GameGreen 150", "Text 10 10 Error: G7",
// "Count 1 1 148 14 7": box and digits),
// colours in hex, so that a failing QCOMPARE prints both sequences readably.
class RecordingCanvas : public BoardCanvas {
  public:
    QStringList ops;
    // The corners of every Rectangle call as issued.
    struct Corners {
        int32_t x1, y1, x2, y2;
    };
    std::vector<Corners> rects;

    void SetPenColor(TColor c) override { ops << QStringLiteral("Pen ") + Hex(c); }
    void SetBrushColor(TColor c) override { ops << QStringLiteral("Brush ") + Hex(c); }
    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        ops << QStringLiteral("Rect %1 %2 %3 %4").arg(X1).arg(Y1).arg(X2).arg(Y2);
        rects.push_back({X1, Y1, X2, Y2});
    }
    void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        ops << QStringLiteral("Ellipse %1 %2 %3 %4").arg(X1).arg(Y1).arg(X2).arg(Y2);
    }
    void Draw(int32_t X, int32_t Y, PictureRef picture) override {
        ops << QStringLiteral("Draw %1 %2 %3 %4")
                   .arg(X)
                   .arg(Y)
                   .arg(TileName(picture.tile))
                   .arg(picture.size);
    }
    void TextOut(int32_t X, int32_t Y, const std::string& text) override {
        ops << QStringLiteral("Text %1 %2 %3").arg(X).arg(Y).arg(QString::fromStdString(text));
    }

    void CountOut(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& digits) override {
        ops << QStringLiteral("Count %1 %2 %3 %4 %5")
                   .arg(X)
                   .arg(Y)
                   .arg(W)
                   .arg(H)
                   .arg(QString::fromStdString(digits));
    }

    // Counts are taken to be 7 pixels a digit, and are not recorded as an op.
    int32_t CountWidth(int32_t W, int32_t, const std::string& digits) override {
        return std::min(W, int32_t(7 * digits.size()));
    }

    // Only the lines that start with `prefix` ("Draw", "Text", ...).
    QStringList only(const QString& prefix) const {
        QStringList out;
        for (const QString& op : ops)
            if (op.startsWith(prefix + QLatin1Char(' ')))
                out << op;
        return out;
    }

    static QString Hex(TColor c) { return QString::number(c, 16).toUpper(); }

    static QString TileName(Tile t) {
        switch (t) {
        case Tile::PathRight:
            return QStringLiteral("PathRight");
        case Tile::PathLeft:
            return QStringLiteral("PathLeft");
        case Tile::GameGreen:
            return QStringLiteral("GameGreen");
        case Tile::GameCyan:
            return QStringLiteral("GameCyan");
        }
        return QStringLiteral("?");
    }
};

// The two status lines as the painter last set them; null QString = never set.
class RecordingLines : public StatusLines {
  public:
    QString tekst;
    QString tekst1;
    void SetTekst(const std::string& text) override { tekst = QString::fromStdString(text); }
    void SetTekst1(const std::string& text) override { tekst1 = QString::fromStdString(text); }
};
