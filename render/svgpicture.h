#pragma once

#include <QImage>
#include <QString>

// Renders the SVG file `file` (a path or a resource) into an image of
// w x h logical pixels times `devicePixelRatio`, transparent where the picture
// draws nothing. A picture asked for in another shape keeps its proportions
// and is centred. An unreadable file gives a transparent image.
QImage RenderSvg(const QString& file, int w, int h, qreal devicePixelRatio);
