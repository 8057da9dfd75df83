#include "render/pictures.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

namespace {
constexpr int PathTileSizes[] = {150, 120, 100, 85, 75, 66, 60};

// The picture of a button that cannot be pressed: grey and faded into the
// panel behind it. Qt's own greying keeps black black, so the black arrows
// looked the same either way.
QImage Faded(const QImage& picture) {
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    return img;
}
} // namespace

QString Pictures::svgPath(const QString& name) {
    return QStringLiteral(":/assets/") + name + ".svg";
}

QString Pictures::tileName(Tile t) {
    switch (t) {
    case Tile::PathRight:
        return QStringLiteral("path_right");
    case Tile::PathLeft:
        return QStringLiteral("path_left");
    case Tile::GameGreen:
        return QStringLiteral("game_green");
    case Tile::GameCyan:
        return QStringLiteral("game_cyan");
    }
    return {};
}

Pictures::Pictures(qreal devicePixelRatio) : m_dpr(devicePixelRatio) {
    for (int size : PathTileSizes) {
        m_tiles[{int(Tile::PathRight), size}] = render(tileName(Tile::PathRight), size, size);
        m_tiles[{int(Tile::PathLeft), size}] = render(tileName(Tile::PathLeft), size, size);
    }
    m_tiles[{int(Tile::GameGreen), 150}] = render(tileName(Tile::GameGreen), 150, 150);
    m_tiles[{int(Tile::GameCyan), 150}] = render(tileName(Tile::GameCyan), 150, 150);
}

const QImage& Pictures::tile(PictureRef ref) const {
    auto it = m_tiles.find({int(ref.tile), int(ref.size)});
    return it == m_tiles.end() ? m_null : it->second;
}

QImage Pictures::render(const QString& name, int w, int h) const {
    QSvgRenderer renderer(svgPath(name));
    // A picture asked for in another shape (the logo on its button) keeps its
    // proportions and is centred.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    const int pw = int(std::lround(w * m_dpr));
    const int ph = int(std::lround(h * m_dpr));
    QImage img(pw, ph, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter p(&img);
        renderer.render(&p, QRectF(0, 0, pw, ph));
    }
    img.setDevicePixelRatio(m_dpr);
    return img;
}

QIcon Pictures::icon(const QString& name, int w, int h) const {
    const QImage picture = render(name, w, h);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(picture), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(Faded(picture)), QIcon::Disabled);
    return icon;
}
