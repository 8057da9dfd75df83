#pragma once

#include "render/boardcanvas.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <map>

// Every picture of the program, rendered from its SVG in the resources into an
// image of its exact size (times the device pixel ratio, so the board stays
// sharp on high-resolution screens) and never scaled afterwards. A tile is
// rendered when a board first needs it, then kept.
class Pictures {
  public:
    explicit Pictures(qreal devicePixelRatio = 1.0);

    // The tile for the board: path tiles at 600 div N for N = 4..10, game tiles
    // at 150. Returns a null image for a size that does not exist. The image
    // stays valid as long as these pictures.
    const QImage& tile(PictureRef ref) const;

    // A picture by file name (without ".svg") rendered at w x h logical pixels.
    QImage render(const QString& name, int w, int h) const;
    static QImage renderAt(const QString& name, int w, int h, qreal devicePixelRatio);
    // The same picture as an icon for a button, rendered when first drawn.
    QIcon icon(const QString& name, int w, int h) const;

    qreal devicePixelRatio() const { return m_dpr; }
    // How many tiles have been rendered so far.
    std::size_t keptTiles() const { return m_tiles.size(); }

    static QString svgPath(const QString& name);
    static QString tileName(Tile t);

  private:
    qreal m_dpr;
    mutable std::map<std::pair<int, int>, QImage> m_tiles; // (tile, size) -> image
    QImage m_null;
};
