#include "render/pictures.h"

#include "render/prerenderedtiles.h"
#include "render/svgpicture.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <iterator>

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

Pictures::Pictures(qreal devicePixelRatio) : m_dpr(devicePixelRatio) {}

const QImage& Pictures::tile(PictureRef ref) const {
    const std::pair<int, int> key{int(ref.tile), int(ref.size)};
    if (auto it = m_tiles.find(key); it != m_tiles.end())
        return it->second;
    const bool pathTile = ref.tile == Tile::PathRight || ref.tile == Tile::PathLeft;
    const bool exists = pathTile ? std::find(std::begin(PathTileSizes), std::end(PathTileSizes),
                                             ref.size) != std::end(PathTileSizes)
                                 : ref.size == 150;
    if (!exists)
        return m_null;
    // The main menu's tiles come ready made with the program: a start then
    // renders no picture.
    if (m_dpr == 1.0)
        if (const quint32* pixels = FindPreRenderedTile(ref.tile, ref.size))
            return m_tiles[key] = QImage(reinterpret_cast<const uchar*>(pixels), ref.size,
                                         ref.size, ref.size * int(sizeof(quint32)),
                                         QImage::Format_ARGB32_Premultiplied);
    return m_tiles[key] = render(tileName(ref.tile), ref.size, ref.size);
}

QImage Pictures::render(const QString& name, int w, int h) const {
    return renderAt(name, w, h, m_dpr);
}

QImage Pictures::renderAt(const QString& name, int w, int h, qreal dpr) {
    return RenderSvg(svgPath(name), w, h, dpr);
}

namespace {

// An icon whose picture is rendered when it is first drawn: most buttons sit
// on screens that a run may never open. It then behaves as an icon made from
// that one picture.
class LazyIconEngine : public QIconEngine {
  public:
    LazyIconEngine(QString name, int w, int h, qreal dpr)
        : m_name(std::move(name)), m_w(w), m_h(h), m_dpr(dpr) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon(mode).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon(mode).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon(mode).pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon(mode).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_w, m_h)}; }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }
    QString key() const override { return QStringLiteral("TelmarisLazyIcon"); }

  private:
    // The faded form is made only when asked for: the window icon and most
    // buttons are never shown disabled.
    const QIcon& icon(QIcon::Mode mode) {
        if (m_picture.isNull()) {
            m_picture = Pictures::renderAt(m_name, m_w, m_h, m_dpr);
            m_icon.addPixmap(QPixmap::fromImage(m_picture), QIcon::Normal);
        }
        if (mode == QIcon::Disabled && !m_hasFaded) {
            m_icon.addPixmap(QPixmap::fromImage(Faded(m_picture)), QIcon::Disabled);
            m_hasFaded = true;
        }
        return m_icon;
    }

    QString m_name;
    int m_w;
    int m_h;
    qreal m_dpr;
    QImage m_picture;
    QIcon m_icon;
    bool m_hasFaded = false;
};

} // namespace

QIcon Pictures::icon(const QString& name, int w, int h) const {
    return QIcon(new LazyIconEngine(name, w, h, m_dpr));
}
